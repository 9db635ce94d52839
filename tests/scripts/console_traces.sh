#!/usr/bin/env bash
# Runs the real program on a fresh sample tree up to the title and checks where its lines go.
#
#   console_traces.sh ORVANE ORV_MKDATA MODE [SECONDS]
#
# MODE default: the developers' traces (the parts' start-up lines, the movie's, the sound's)
# are in orvane.log in the per-user folder and not on the console, which stays nearly empty.
# MODE trace: with --trace they are on the console and no log is written. Needs xvfb-run;
# SDL's dummy audio and Mesa's software GL are used.
set -euo pipefail
orvane=$1
mkdata=$2
mode=$3
limit=${4:-120}

work=$(mktemp -d /tmp/orv-console-XXXXXX)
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
mkdir -p "$user"
trace_log=$user/orvane.log
args=()
case $mode in
  default) ;;
  trace) args=(--trace) ;;
  *) echo "unknown mode $mode"; exit 2 ;;
esac

export SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe LP_NUM_THREADS=0
export MESA_SHADER_CACHE_DISABLE=true ORV_NO_MESSAGE_BOX=1 ORV_DATA_DIR=$tree XDG_DATA_HOME=$home
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
console=$work/console.log
# The title's start-up line is the last trace of the way there: the logos, the movie and its
# sound have all printed theirs by then.
title='- TitlePart::doInitialize\(\)'
setsid xvfb-run -a -s "-screen 0 640x480x24" "$orvane" ${args[@]+"${args[@]}"} > "$console" 2>&1 < /dev/null &
group=$!
seen=no
for ((tenth = 0; tenth < limit * 10; ++tenth)); do
  if ! kill -0 "$group" 2>/dev/null; then break; fi
  if grep -Eq -e "$title" "$console" "$trace_log" 2>/dev/null; then seen=yes; break; fi
  sleep 0.1
done
sleep 1  # the title's first frames
{ kill -KILL -- "-$group"; wait "$group"; } 2>/dev/null || true
group=

fail() {
  echo "FAIL $mode: $1"
  echo "---- the console"
  tail -n 30 "$console"
  exit 1
}
[ "$seen" = yes ] || fail "the title was not reached within $limit s"
lines=$(wc -l < "$console")
if [ "$mode" = default ]; then
  grep -Eq -e "$title" "$trace_log" || fail "orvane.log does not hold the title's start-up line"
  grep -q -- '- CompanyLogoPart::doInitialize()' "$trace_log" || fail "orvane.log does not hold the logo's line"
  grep -q -- 'opening.mkv; ' "$trace_log" || fail "orvane.log does not hold the movie's line"
  ! grep -Eq -- "$title|CompanyLogoPart|opening\.mkv; |sound buffer|Unable to initialize audio" "$console" \
    || fail "a trace or a sound line is on the console"
  [ "$lines" -le 2 ] || fail "$lines console lines on the way to the title"
else
  grep -Eq -e "$title" "$console" || fail "the title's start-up line is not on the console"
  grep -q -- '- CompanyLogoPart::doInitialize()' "$console" || fail "the logo's line is not on the console"
  [ ! -e "$trace_log" ] || fail "orvane.log was written"
fi
echo "ok $mode: $lines console lines"
