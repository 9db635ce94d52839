#!/usr/bin/env bash
# Builds the game and runs it. With a path argument the game uses that data tree
# (a folder holding files/, sound/, ...); without one it uses a small sample tree
# made by the data writers under build/sample-data.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
build=${ORV_BUILD_DIR:-build/release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_BUILD_TESTS=OFF
cmake --build "$build" -j "$(nproc)"
data=${1:-}
if [ -z "$data" ]; then
  data=$PWD/build/sample-data
  "$build"/tools/orv-mkdata/orv-mkdata sample "$data"
fi
export ORV_DATA_DIR=$(realpath "$data")
exec "$build"/platform/frame/orvane
