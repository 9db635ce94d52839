#!/usr/bin/env bash
# Source-based coverage of the test suite (clang's -fprofile-instr-generate -fcoverage-mapping):
# builds every test in build/coverage (no sanitizers, no fuzz targets or benchmarks), runs them
# headless as the test command does, and writes
#   build/coverage/coverage/summary.txt    lines and functions covered, per module folder
#                                          (user/battle, system/ds, efcfords/model, efcfords...)
#   build/coverage/coverage/unrun.txt      every function under user/, system/ and efcfords/
#                                          that no test executes, with its file and line
#   build/coverage/coverage/html/          llvm-cov's browsable report
# Code reached only on the way to a fatal stop counts too: the fatal stop writes the counters
# before it leaves (death tests run it in a child process).
# Not part of CI: it takes as long as a cold build and a full test run. Extra arguments go to
# ctest (for example -R Battle to look at one area).
# ORV_COVERAGE_REPORT_ONLY=1 builds and runs nothing: it reports on the programs already in the
# build folder and the profiles already in build/coverage/profiles (for example after building
# a few test programs there and running them with
# LLVM_PROFILE_FILE=$PWD/build/coverage/profiles/%p-%m.profraw).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${ORV_COVERAGE_BUILD_DIR:-build/coverage}
jobs=${ORV_JOBS:-$(nproc)}
out=$dir/coverage
profiles=$dir/profiles
llvm_version=$(clang --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -1)
profdata=$(command -v "llvm-profdata-$llvm_version" || command -v llvm-profdata)
cov=$(command -v "llvm-cov-$llvm_version" || command -v llvm-cov)

# The compiler cache works relative to the checkout, so the mapping names each source relative
# to the build folder ("../../user/..."). Its compilation folder is recorded as "." and supplied
# to llvm-cov below: an object the cache compiled in another checkout's build would otherwise
# name that checkout's sources.
flags="-fprofile-instr-generate -fcoverage-mapping -fcoverage-compilation-dir=."
if [ "${ORV_COVERAGE_REPORT_ONLY:-0}" != 1 ]; then
  ./scripts/deps.sh
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fprofile-instr-generate" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fprofile-instr-generate" \
    -DORV_BUILD_TESTS=ON -DORV_FUZZ=OFF -DORV_BENCH=OFF
  cmake --build "$dir" -j "$jobs"

  rm -rf "$profiles"
  mkdir -p "$profiles"
  export SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
  export LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true
  # One profile per process (%p) and program (%m): tests run in parallel and start the game's own
  # program as a child.
  export LLVM_PROFILE_FILE=$PWD/$profiles/%p-%m.profraw
  (cd "$dir" && xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest -j "$jobs" -LE "fuzz|bench" "$@") || true
fi

rm -rf "$out"
mkdir -p "$out"
"$profdata" merge -sparse -o "$out/all.profdata" "$profiles"/*.profraw

# Every program ctest starts, and the programs they start, as the objects to map.
mapfile -t programs < <(find "$dir" -type f -perm -u+x ! -path '*/CMakeFiles/*' ! -name '*.so*' \
  ! -name '*.sh' -exec sh -c 'head -c 4 "$1" | grep -q ELF' _ {} \; -print | sort)
objects=("${programs[0]}")
for p in "${programs[@]:1}"; do objects+=(-object "$p"); done

# Sources are named "<build folder>/../../user/...": the build folder's own files (none today)
# are the names under it that do not climb out with "..".
build_abs=$(cd "$dir" && pwd)
build_re=$(printf '%s' "$build_abs" | sed 's/[][\.*^$+?(){}|]/\\&/g')
ignore="(^|/)(tests|tools|bench)/|^/usr/|^$build_re/([^.]|\\.[^.])"
common=(-instr-profile="$out/all.profdata" -compilation-dir="$build_abs"
  -ignore-filename-regex="$ignore")
"$cov" report "${common[@]}" "${objects[@]}" > "$out/files.txt"
"$cov" show -format=html -output-dir="$out/html" "${common[@]}" "${objects[@]}" > /dev/null
"$cov" export -format=text -skip-expansions "${common[@]}" "${objects[@]}" > "$out/export.json"

python3 - "$out" "$PWD" <<'PY'
import json, os, sys, collections
out, root = sys.argv[1], sys.argv[2]
data = json.load(open(os.path.join(out, "export.json")))

def module(rel):
    # The module folder: a file's folder, at most two deep (user/battle/command/x.cpp is
    # user/battle; efcfords/eld_list.cpp is efcfords, efcfords/model/x.cpp efcfords/model).
    return "/".join(os.path.dirname(rel).split("/")[:2]) or "."

folders = collections.defaultdict(lambda: [0, 0, 0, 0])  # lines, lines run, functions, run
unrun = {}
for d in data["data"]:
    # One entry per source file, with its line counts summed over every program that has it.
    for f in d["files"]:
        lines = f["summary"]["lines"]
        row = folders[module(os.path.relpath(f["filename"], root))]
        row[0] += lines["count"]
        row[1] += lines["covered"]
    for fn in d["functions"]:
        rel = os.path.relpath(fn["filenames"][0], root)
        if not rel.split("/")[0] in ("user", "system", "efcfords"):
            continue
        # A function seen in several programs is run if any of them ran it.
        key = (rel, fn["regions"][0][0], fn["name"])
        unrun[key] = unrun.get(key, True) and fn["count"] == 0
for (rel, line, name), never in unrun.items():
    row = folders[module(rel)]
    row[2] += 1
    row[3] += 0 if never else 1

def line(name, l, lr, fnc, fr):
    lp = f"{100.0 * lr / l:6.1f}%" if l else "      -"
    fp = f"{100.0 * fr / fnc:6.1f}%" if fnc else "      -"
    return f"{name:32} {l:8} {lp} {fnc:10} {fp}\n"

with open(os.path.join(out, "summary.txt"), "w") as s:
    s.write(f"{'folder':32} {'lines':>8} {'run':>7} {'functions':>10} {'run':>7}\n")
    for top in sorted(folders):
        s.write(line(top, *folders[top]))
    s.write(line("total", *(sum(r[i] for r in folders.values()) for i in range(4))))
never = sorted(k for k, n in unrun.items() if n)
with open(os.path.join(out, "unrun.txt"), "w") as u:
    for rel, line_no, name in never:
        u.write(f"{rel}:{line_no}: {name}\n")
print(open(os.path.join(out, "summary.txt")).read())
print(f"{len(never)} functions under user/, system/ and efcfords/ no test runs: {out}/unrun.txt")
PY
# Names in unrun.txt are mangled; c++filt makes them readable in place.
c++filt < "$out/unrun.txt" > "$out/unrun.demangled" && mv "$out/unrun.demangled" "$out/unrun.txt"
