#!/usr/bin/env bash
# Builds every test with AddressSanitizer and UndefinedBehaviorSanitizer (clang, with the
# libFuzzer targets) and runs them headless: GL under Xvfb with Mesa's software renderer,
# SDL's dummy audio driver.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
build=${ORV_TEST_BUILD_DIR:-build/test}
jobs=${ORV_JOBS:-$(nproc)}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DORV_SANITIZE=ON -DORV_FUZZ=ON -DORV_BENCH=ON -DORV_BUILD_TESTS=ON
cmake --build "$build" -j "$jobs"
export SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$build"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$jobs" "$@"
