# The same for the ThreadSanitizer build (scripts/test-costs.sh build/tsan ...).
set(orv_cost_tests "")
set(orv_cost_seconds "")
