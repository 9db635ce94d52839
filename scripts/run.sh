#!/usr/bin/env bash
# Builds the game and runs it. With a path argument the game uses that data tree
# (a folder holding files/, sound/, ...); without one it uses a small sample tree
# made by the data writers under build/sample-data.
#
# The program opens menu.txt, its pictures and arial.ttf from its own folder, so it runs
# from a run folder ($build/run) that orv-runkit fills and that holds a copy of the program.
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
run=$build/run
"$build"/tools/runkit/orv-runkit "$run"
# A copy, not a link: the program finds its folder from its own file's real path. Copied
# beside and renamed so that a copy still running is not overwritten in place.
cp -f "$build"/program/orvane "$run"/.orvane.new
mv -f "$run"/.orvane.new "$run"/orvane
cd "$run"
exec ./orvane
