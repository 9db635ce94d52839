#!/usr/bin/env bash
# Builds the game and runs it. With a path argument the game uses that data tree
# (a folder holding files/, sound/, ...); without one it uses a small sample tree
# made by the data writers under build/sample-data.
#
# The program opens menu.txt, its pictures and arial.ttf from its own folder, so it runs
# from a run folder ($build/run) that orv-runkit fills and that holds a copy of the program.
set -euo pipefail

usage() {
  cat <<USAGE
Usage: scripts/run.sh [DATA_DIR] [--lobby] [--trace]

Builds Orvane (installing what is missing) and runs it.
  --lobby   start at the developers' debug lobby instead of the logos.
  --trace   print the developers' traces on the console (else they go to orvane.log
            in the per-user folder).
  DATA_DIR  the game's data tree: the folder that holds files/, sound/ and the
            <language>.lproj/ folders. A relative path is taken from the current
            folder. Without it a small sample tree is made and used.
Settings: ORV_BUILD_DIR (default build/release); see README.md for the others.
USAGE
}

data=
program_args=()
folders=()
for arg in "$@"; do
  case "$arg" in
    -h|--help) usage; exit 0 ;;
    --lobby) program_args+=(--lobby) ;;
    --trace) program_args+=(--trace) ;;
    -*) echo "run.sh: unknown option $arg" >&2; usage >&2; exit 2 ;;
    *) folders+=("$arg") ;;
  esac
done
set -- ${folders[@]+"${folders[@]}"}
if [ $# -gt 1 ]; then
  echo "run.sh: one data folder at most" >&2; usage >&2; exit 2
fi
if [ $# -eq 1 ]; then
  # Taken from the caller's folder, before the script moves to the repository.
  if [ ! -d "$1" ]; then
    echo "run.sh: the data folder $1 does not exist (seen from $PWD)" >&2
    exit 1
  fi
  data=$(CDPATH= cd -- "$1" && pwd -P)
fi

cd "$(dirname "$0")/.."
./scripts/deps.sh
build=${ORV_BUILD_DIR:-build/release}
# The test command's GCC configuration without the tests (scripts/test.sh): the same compile
# lines, so the compiler cache the test command filled serves this build as well.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
  -DORV_BUILD_TESTS=OFF -DORV_FUZZ=OFF -DORV_BENCH=OFF -DORV_WERROR=ON
cmake --build "$build" -j "$(nproc)"
if [ -z "$data" ]; then
  data=$PWD/build/sample-data
  "$build"/tools/orv-mkdata/orv-mkdata sample "$data"
fi
export ORV_DATA_DIR=$data
run=$build/run
"$build"/tools/runkit/orv-runkit "$run"
# A copy, not a link: the program finds its folder from its own file's real path. Copied
# beside and renamed so that a copy still running is not overwritten in place.
cp -f "$build"/program/orvane "$run"/.orvane.new
mv -f "$run"/.orvane.new "$run"/orvane
cd "$run"
exec ./orvane ${program_args[@]+"${program_args[@]}"}
