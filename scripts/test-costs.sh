#!/usr/bin/env bash
# Writes the cost table ctest orders a fresh build's tests by (cmake/test_costs.cmake, or
# test_costs_tsan.cmake for the ThreadSanitizer build) from the times a finished run in a build
# folder measured: every test of 2 seconds or more. ctest starts the costliest tests first, so a
# run on few cores never ends with one long test running alone; after a run of its own, ctest
# goes by the times it measured itself.
#   scripts/test-costs.sh build/test cmake/test_costs.cmake
set -euo pipefail
dir=${1:?build folder}
out=${2:?table to write}
data="$dir/Testing/Temporary/CTestCostData.txt"
[ -f "$data" ] || { echo "test-costs.sh: no measured run in $dir" >&2; exit 1; }
awk -v out="$out" '
  /^---/ { exit }
  # "<name> <runs> <seconds>"; the name of a parameterised test goes on with "  # GetParam() = ...",
  # which the table leaves out.
  NF >= 3 && $NF >= 2 && $1 !~ /^sample_tree\./ { name[++n] = $1; secs[n] = int($NF + 0.5) }
  END {
    print "# Seconds of each test that took 2 s or more in a measured run (scripts/test-costs.sh)." > out
    printf "set(orv_cost_tests\n" >> out
    for (i = 1; i <= n; ++i) printf "  \"%s\"\n", name[i] >> out
    printf ")\nset(orv_cost_seconds\n" >> out
    for (i = 1; i <= n; ++i) printf "  %d\n", secs[i] >> out
    printf ")\n" >> out
  }' "$data"
