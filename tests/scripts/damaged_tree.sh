#!/usr/bin/env bash
# Runs the real program on a fresh sample data tree with one file damaged or replaced, and
# checks that it never hangs: within the time limit the program prints the line that names
# the file and either stops by itself (exit code 1) or goes on past it (then it is ended here).
#
#   damaged_tree.sh ORVANE ORV_MKDATA CASE [SECONDS]
#
# Cases: ini_fifo, ini_folder, ini_link_out, save_fifo, save_folder, save_link_out, movie_fifo,
# movie_folder, movie_link_out, item_table_cut, symbol_sheet_cut, music_empty, first_start_full_disk,
# save_slot_damaged.
# Needs xvfb-run; SDL's dummy
# audio and Mesa's software GL are used. SECONDS (default 120) is generous for a loaded
# machine; on an idle one each case ends within a few seconds of the window opening.
set -euo pipefail
orvane=$1
mkdata=$2
case_name=$3
limit=${4:-120}

work=$(mktemp -d /tmp/orv-damaged-XXXXXX)
cleanup() {
  if [ -n "${group:-}" ]; then kill -KILL -- "-$group" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

tree=$work/data
home=$work/home
user=$home/orvane
# A copy of the tree the test run wrote once (ctest names it in ORV_SAMPLE_TREE; a case damages
# files in place, so it never works on the shared one), or a tree written here when run by hand.
if [ -n "${ORV_SAMPLE_TREE:-}" ] && [ -f "$ORV_SAMPLE_TREE.stamp" ]; then
  cp -R "$ORV_SAMPLE_TREE" "$tree"
else
  "$mkdata" sample "$tree" > "$work/mkdata.log" 2>&1 || { cat "$work/mkdata.log"; exit 1; }
fi
mkdir -p "$user/store" "$user/12345"
echo 12345 > "$user/store/user.id"  # the save then lives in $user/12345/SAVE.BIN

ends=no  # yes: the program must stop by itself after the line
hold=0   # seconds the program must still run after the line (a screen that stays)
fsize_kib=  # a file-size limit for the program: its writes beyond it fail as on a full disk
first_start=no  # yes: a run up to the title formats the save first
case $case_name in
  ini_fifo) mkfifo "$user/ORV.ini"; expect='ORV\.ini not read: .*ORV\.ini: not a regular file' ;;
  ini_folder) mkdir "$user/ORV.ini"; expect='ORV\.ini not read: .*ORV\.ini: not a regular file' ;;
  # A link out of the folder to a FIFO: the file it leads to is checked, never waited on.
  ini_link_out) mkfifo "$work/outside.pipe"; ln -s "$work/outside.pipe" "$user/ORV.ini"
    expect='ORV\.ini not read: .*ORV\.ini: not a regular file' ;;
  # The backup counts as unavailable: the game goes on without saving.
  save_fifo) mkfifo "$user/12345/SAVE.BIN"; expect='SAVE\.BIN not read: .*SAVE\.BIN: not a regular file' ;;
  save_folder) mkdir "$user/12345/SAVE.BIN"; expect='SAVE\.BIN not read: .*SAVE\.BIN: not a regular file' ;;
  save_link_out) mkfifo "$work/outside.pipe"; ln -s "$work/outside.pipe" "$user/12345/SAVE.BIN"
    expect='SAVE\.BIN not read: .*SAVE\.BIN: not a regular file' ;;
  movie_fifo) rm -f "$tree/files/opening.mkv"; mkfifo "$tree/files/opening.mkv"; expect="couldn't open movie file: opening\.mkv" ;;
  movie_folder) rm -f "$tree/files/opening.mkv"; mkdir "$tree/files/opening.mkv"; expect="couldn't open movie file: opening\.mkv" ;;
  movie_link_out)
    mv "$tree/files/opening.mkv" "$work/outside.mkv"; ln -s "$work/outside.mkv" "$tree/files/opening.mkv"
    expect="couldn't open movie file: opening\.mkv" ;;
  item_table_cut)
    f=$tree/files/item_parameter.pak.lz; size=$(stat -c %s "$f"); truncate -s $((size / 2)) "$f"
    expect='OS_PanicHalt: .*item_parameter\.pak\.lz'; ends=yes; last=$expect ;;
  symbol_sheet_cut)
    f=$tree/files/MORVO_SYMBOL.NFTR; size=$(stat -c %s "$f"); truncate -s $((size / 2)) "$f"
    expect="MORVO_SYMBOL\.NFTR: the glyph sheet's picture cannot be decoded" ;;
  music_empty)
    # Every music number as an empty file: the first music the game plays names its file.
    mkdir -p "$tree/files/SOUND/BGM"
    for n in $(seq -w 0 99); do : > "$tree/files/SOUND/BGM/BGM$n.akb"; done
    expect='sound file of BGM[0-9]+ is empty, not played' ;;
  # The first start formats a save it cannot write: the error screen stays until the window closes.
  first_start_full_disk) fsize_kib=16; expect='error message 50834 stays on the screen'; hold=3 ;;
  # A save file whose first slot fails its header check (written once: its bytes are not all
  # zeros): the console names the slot and the file, the file is kept beside it as it was, and
  # the game goes on. The save is the one the first start formats, with slot 0's header damaged.
  save_slot_damaged) save=$user/12345/SAVE.BIN; first_start=yes
    expect='SAVE\.BIN save slot 0 is damaged \(/.*/12345/SAVE\.BIN\): the file is kept as /.*/12345/SAVE\.BIN\.bad-[^/]*$'
    hold=3 ;;
  *) echo "unknown case $case_name"; exit 2 ;;
esac

export SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe LP_NUM_THREADS=0
export MESA_SHADER_CACHE_DISABLE=true ORV_NO_MESSAGE_BOX=1 ORV_DATA_DIR=$tree XDG_DATA_HOME=$home
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
log=$work/run.log
if [ "$first_start" = yes ]; then
  # Up to the title (its start-up line in the per-user log): the first start has formatted the save.
  setsid xvfb-run -a -s "-screen 0 640x480x24" "$orvane" > "$work/first.log" 2>&1 < /dev/null &
  group=$!
  for ((tenth = 0; tenth < limit * 10; ++tenth)); do
    grep -q -e '- TitlePart::doInitialize()' "$user/orvane.log" 2>/dev/null && break
    sleep 0.1
  done
  { kill -KILL -- "-$group"; wait "$group"; } 2>/dev/null || true
  group=
  grep -q -e '- TitlePart::doInitialize()' "$user/orvane.log" || { echo "FAIL $case_name: the first start never reached the title"; tail -n 30 "$work/first.log"; exit 1; }
  [ "$(stat -c %s "$save")" = 65536 ] || { echo "FAIL $case_name: the first start wrote no save"; exit 1; }
  printf 'ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ' | dd of="$save" conv=notrunc status=none  # slot 0's header
  cp "$save" "$work/damaged.bin"
  rm -f "$user/orvane.log"
fi
# A process group of its own, so that the program and its display are ended together.
if [ -n "$fsize_kib" ]; then
  # Only the program is limited (its output goes through a pipe); a write past the limit
  # fails with EFBIG instead of ending it.
  setsid xvfb-run -a -s "-screen 0 640x480x24" bash -c \
    '(trap "" XFSZ; ulimit -f "$1"; exec stdbuf -oL -eL "$0") 2>&1 | cat' "$orvane" "$fsize_kib" > "$log" 2>&1 < /dev/null &
else
  setsid xvfb-run -a -s "-screen 0 640x480x24" stdbuf -oL -eL "$orvane" > "$log" 2>&1 < /dev/null &
fi
group=$!

status=running
for ((tenth = 0; tenth < limit * 10; ++tenth)); do
  if ! kill -0 "$group" 2>/dev/null; then status=ended; break; fi
  if [ "$ends" = no ] && grep -Eq "$expect" "$log"; then status=seen; break; fi
  sleep 0.1
done
if [ "$status" = seen ] && [ "$hold" -gt 0 ]; then
  sleep "$hold"
  kill -0 "$group" 2>/dev/null || status=ended-after-line
fi
if [ "$status" = ended ] || [ "$status" = ended-after-line ]; then wait "$group" && code=0 || code=$?; else code=none; fi
{ kill -KILL -- "-$group"; wait "$group"; } 2>/dev/null || true
group=

fail() {
  echo "FAIL $case_name: $1"
  echo "---- last lines of the program's output"
  tail -n 30 "$log"
  exit 1
}
grep -Eq "$expect" "$log" || fail "no line matching: $expect (status $status)"
[ "$status" != ended-after-line ] || fail "the program stopped (code $code) within $hold s of the line"
if [ "$ends" = yes ]; then
  [ "$status" = ended ] || fail "the program did not stop within $limit s"
  [ "$code" = 1 ] || fail "the program stopped with code $code, not 1"
  tail -n 5 "$log" | grep -Eq "$last" || fail "its last lines do not name the cause: $last"
fi
if [ "$case_name" = save_slot_damaged ]; then
  line=$(grep -Em1 "$expect" "$log")
  [ "$line" = "SAVE.BIN save slot 0 is damaged ($save): the file is kept as ${line##* }" ] || fail "the line names another file: $line"
  kept=${line##* }
  [ -f "$kept" ] || fail "no kept file $kept"
  cmp -s "$kept" "$work/damaged.bin" || fail "the kept file $kept differs from the damaged save"
fi
echo "ok $case_name: $(grep -Em1 "$expect" "$log")"
