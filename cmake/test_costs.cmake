# Seconds of each test that took 2 s or more in a measured run of the sanitizer build, written
# by scripts/test-costs.sh; the GCC build orders its tests by the same table. Empty until a whole
# run is measured: until then the tests of LONG programs count as long (ORV_LONG_TEST_COST).
set(orv_cost_tests "")
set(orv_cost_seconds "")
