#!/usr/bin/env bash
# Source-based coverage of the test suite (clang's -fprofile-instr-generate -fcoverage-mapping):
# builds every test in build/coverage (no sanitizers, no fuzz targets or benchmarks), runs them
# headless as the test command does, and writes
#   build/coverage/coverage/summary.txt    lines and functions covered, per folder
#   build/coverage/coverage/unrun.txt      every function under user/, system/ and efcfords/
#                                          that no test executes, with its file and line
#   build/coverage/coverage/html/          llvm-cov's browsable report
# Not part of CI: it takes as long as a cold build and a full test run. Extra arguments go to
# ctest (for example -R Battle to look at one area).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
dir=${ORV_COVERAGE_BUILD_DIR:-build/coverage}
jobs=${ORV_JOBS:-$(nproc)}
out=$dir/coverage
profiles=$dir/profiles
llvm_version=$(clang --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -1)
profdata=$(command -v "llvm-profdata-$llvm_version" || command -v llvm-profdata)
cov=$(command -v "llvm-cov-$llvm_version" || command -v llvm-cov)

flags="-fprofile-instr-generate -fcoverage-mapping"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fprofile-instr-generate" -DCMAKE_SHARED_LINKER_FLAGS="-fprofile-instr-generate" \
  -DORV_BUILD_TESTS=ON -DORV_FUZZ=OFF -DORV_BENCH=OFF
cmake --build "$dir" -j "$jobs"

rm -rf "$profiles" "$out"
mkdir -p "$profiles" "$out"
export SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
export LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true
# One profile per process (%p) and program (%m): tests run in parallel and start the game's own
# program as a child.
export LLVM_PROFILE_FILE=$PWD/$profiles/%p-%m.profraw
(cd "$dir" && xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest -j "$jobs" -LE "fuzz|bench" "$@") || true

"$profdata" merge -sparse -o "$out/all.profdata" "$profiles"/*.profraw

# Every program ctest starts, and the programs they start, as the objects to map.
mapfile -t programs < <(find "$dir" -type f -perm -u+x ! -path '*/CMakeFiles/*' ! -name '*.so*' \
  ! -name '*.sh' -exec sh -c 'head -c 4 "$1" | grep -q ELF' _ {} \; -print | sort)
objects=("${programs[0]}")
for p in "${programs[@]:1}"; do objects+=(-object "$p"); done

ignore='(^|/)(tests|tools|bench|build)/|^/usr/'
"$cov" report -instr-profile="$out/all.profdata" -ignore-filename-regex="$ignore" "${objects[@]}" \
  > "$out/files.txt"
"$cov" show -format=html -output-dir="$out/html" -instr-profile="$out/all.profdata" \
  -ignore-filename-regex="$ignore" "${objects[@]}" > /dev/null
"$cov" export -format=text -skip-expansions -instr-profile="$out/all.profdata" \
  -ignore-filename-regex="$ignore" "${objects[@]}" > "$out/export.json"

python3 - "$out" "$PWD" <<'PY'
import json, os, sys, collections
out, root = sys.argv[1], sys.argv[2]
data = json.load(open(os.path.join(out, "export.json")))
folders = collections.defaultdict(lambda: [0, 0, 0, 0])  # lines, lines run, functions, run
unrun = {}
for d in data["data"]:
    for f in d["files"]:
        rel = os.path.relpath(f["filename"], root)
        top = "/".join(rel.split("/")[:2])
        s = f["summary"]
        folders[top][0] += s["lines"]["count"]
        folders[top][1] += s["lines"]["covered"]
    for fn in d["functions"]:
        rel = os.path.relpath(fn["filenames"][0], root)
        if not rel.split("/")[0] in ("user", "system", "efcfords"):
            continue
        # A function seen in several programs is run if any of them ran it.
        key = (rel, fn["regions"][0][0], fn["name"])
        unrun[key] = unrun.get(key, True) and fn["count"] == 0
for (rel, line, name), never in unrun.items():
    top = "/".join(rel.split("/")[:2])
    folders[top][2] += 1
    folders[top][3] += 0 if never else 1
with open(os.path.join(out, "summary.txt"), "w") as s:
    s.write(f"{'folder':32} {'lines':>8} {'run':>7} {'functions':>10} {'run':>7}\n")
    for top in sorted(folders):
        l, lr, fnc, fr = folders[top]
        lp = 100.0 * lr / l if l else 100.0
        fp = f"{100.0 * fr / fnc:6.1f}%" if fnc else "      -"
        s.write(f"{top:32} {l:8} {lp:6.1f}% {fnc:10} {fp}\n")
demangled = sorted(k for k, never in unrun.items() if never)
with open(os.path.join(out, "unrun.txt"), "w") as u:
    for rel, line, name in demangled:
        u.write(f"{rel}:{line}: {name}\n")
print(open(os.path.join(out, "summary.txt")).read())
print(f"{len(demangled)} functions under user/, system/ and efcfords/ no test runs: {out}/unrun.txt")
PY
# Names in unrun.txt are mangled; c++filt makes them readable in place.
c++filt < "$out/unrun.txt" > "$out/unrun.demangled" && mv "$out/unrun.demangled" "$out/unrun.txt"
