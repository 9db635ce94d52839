#!/usr/bin/env bash
# Builds every test with AddressSanitizer and UndefinedBehaviorSanitizer (clang, with the
# libFuzzer targets) and runs them headless: GL under Xvfb with Mesa's software renderer,
# SDL's dummy audio driver. Then builds and runs every test that starts a thread under
# ThreadSanitizer (label "threads"; any report fails it), and builds the run command's
# configuration with GCC and runs every test in it too: an optimised build without sanitizers
# lays out memory differently, so a stray write or a read of something never set shows there
# when the sanitizer build hides it. Every build treats warnings as errors. Extra arguments go
# to the first `ctest`. The exit status is that of the first step that failed.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
build=${ORV_TEST_BUILD_DIR:-build/test}
tsan=${ORV_TSAN_BUILD_DIR:-build/tsan}
gcc=${ORV_GCC_BUILD_DIR:-build/gcc}
jobs=${ORV_JOBS:-$(nproc)}
export SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
# The sanitizers' allocators keep freed memory instead of handing it back to the system: each
# hand-back (madvise, or a fresh mapping over shadow memory) flushes every core's address cache,
# which on a virtual machine costs more than the work of the test (the field play-throughs ran
# about 1.8 times as fast under AddressSanitizer, several times as fast under ThreadSanitizer).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_release_to_os_interval_ms=-1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Mesa's helper threads (the software rasterizer's workers, the shader cache's writer) are
# kept out: the pictures the tests draw are small, so everything is drawn on the calling thread
# and nothing is cached. Programs with a display check for leaks after their last test instead
# of at exit, while threads are being torn down (tests/support/gl_leak_check.cpp).
export LP_NUM_THREADS=${LP_NUM_THREADS:-0} MESA_SHADER_CACHE_DISABLE=${MESA_SHADER_CACHE_DISABLE:-true}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:clear_shadow_mmap_threshold=67108864}
status=0

# Builds one configured folder. The log keeps every line; the screen shows each line cut short,
# so the long link commands ninja prints on a failure don't push the error off a CI log's view.
# A failed build ends with its error lines again and the free disk and memory.
build() {
  local dir=$1
  shift
  echo "== building $dir ($(df -h --output=avail "$PWD" | tail -1 | tr -d ' ') of disk free)"
  local rc=0
  cmake --build "$dir" -j "$jobs" "$@" 2>&1 | tee "$dir/build.log" | cut -c1-400 || rc=$?
  if [ "$rc" -ne 0 ]; then
    echo "== the build of $dir failed ($rc); its errors:"
    grep -E -i "error|FAILED:|No space|Killed|Segmentation|Bus error|terminate" "$dir/build.log" |
      grep -v "^FAILED:" | cut -c1-300 | head -40 || true
    df -h "$PWD" | cut -c1-200
    free -m
  fi
  return "$rc"
}

# Runs ctest in a build folder under one X server for all its tests. The server is told not to
# reset when its last client leaves: between two drawing tests it often has none, and a program
# that connects while it resets has its connection closed under it (a test killed by SIGPIPE,
# or one that finds no display). A failed run also leaves, for the summary at the end, the names
# of its failed tests and the last lines of each one's output: a CI log's view shows the end.
failed_summary=""
run_ctest() {
  local dir=$1 step=$2
  shift 2
  rm -f "$dir/Testing/Temporary/LastTestsFailed.log"
  local rc=0
  (cd "$dir" && xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j "$jobs" "$@") || rc=$?
  if [ "$rc" -ne 0 ]; then
    failed_summary+="== $step: ctest failed ($rc)"$'\n'
    local list="$dir/Testing/Temporary/LastTestsFailed.log" name
    if [ -f "$list" ]; then
      while IFS= read -r name; do
        name=${name#*:}
        failed_summary+="-- $name, its output's last lines:"$'\n'
        failed_summary+=$(awk -v t="$name" '
          /^[0-9]+\/[0-9]+ Test: / { sub(/^[0-9]+\/[0-9]+ Test: /, ""); on = ($0 == t); next }
          on && /^<end of output>/ { on = 0 }
          on' "$dir/Testing/Temporary/LastTest.log" | tail -25 | cut -c1-300 || true)$'\n'
      done < "$list"
    fi
  fi
  return "$rc"
}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DORV_SANITIZE=ON -DORV_FUZZ=ON -DORV_BENCH=ON -DORV_BUILD_TESTS=ON -DORV_WERROR=ON
build "$build"
run_ctest "$build" "the sanitizer build's tests" "$@" || status=$?

cmake -S . -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DORV_TSAN=ON -DORV_BUILD_TESTS=ON -DORV_WERROR=ON
build "$tsan" --target orv_thread_tests
# LP_NUM_THREADS=0 (set above) also keeps the software renderer's workers, which synchronise
# in ways the sanitizer cannot see, out of this run.
run_ctest "$tsan" "the thread tests" -L threads || { rc=$?; [ "$status" -ne 0 ] || status=$rc; }

# The run command's configuration (scripts/run.sh) with GCC: the program, libraries, tools and
# tests (no fuzz targets or benchmarks: those need clang or only time things). Its debug
# information is cut to line tables (-g1: a crash's backtrace still names every function, file
# and line): GCC makes the same code with or without it, and full information took about a
# quarter of each compilation's time and three quarters of each object.
gcc_flags="-O2 -g1 -DNDEBUG"
{ cmake -S . -B "$gcc" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="$gcc_flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$gcc_flags" \
    -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ -DORV_BUILD_TESTS=ON -DORV_FUZZ=OFF -DORV_BENCH=OFF \
    -DORV_WERROR=ON &&
  build "$gcc" &&
  run_ctest "$gcc" "the GCC build's tests" -LE "fuzz|bench"; } ||
  { rc=$?; [ "$status" -ne 0 ] || status=$rc; }

if [ -n "$failed_summary" ]; then
  echo "== failed:"
  printf '%s' "$failed_summary"
fi
exit "$status"
