#!/bin/bash
# CPU use of the editor while it waits for input in its window: starts it
# under a virtual X server, lets it settle, and measures the processor time it
# takes over SECONDS seconds (10 by default) as a percentage of one core.
#
#   bench/idle.sh [PROGRAM [SECONDS]]
#
# PROGRAM defaults to the release build of morva (make release); the goal is
# well under 2 %. IDLE_KEYS, when set, are typed into the window first
# (xdotool key names), e.g. IDLE_KEYS="f l Return" to wait in the file picker.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build/release/editor/morva}
seconds=${2:-10}
case $program in /*) ;; *) program=$PWD/$program ;; esac  # it runs from a directory of its own

[ -x "$program" ] || { echo "idle.sh: no program $program (make release first)" >&2; exit 1; }
. "$root/tests/support/xvfb.sh"

work=$(mktemp -d)
program_pid=""
cleanup() {
    [ -n "$program_pid" ] && { kill -9 "$program_pid"; wait "$program_pid"; } 2>/dev/null
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT
start_xvfb 1024x768 "$work/xvfb.log" || { echo "idle.sh: Xvfb cannot start" >&2; cat "$work/xvfb.log" >&2; exit 1; }

cd "$work" || exit 1
export XDG_STATE_HOME="$work/state"  # no recovery copy of the user's is offered
ASAN_OPTIONS=detect_leaks=0 "$program" >"$work/program.log" 2>&1 &
program_pid=$!
sleep 3  # start-up and the first pictures
kill -0 "$program_pid" 2>/dev/null || { echo "idle.sh: $program ended" >&2; cat "$work/program.log" >&2; exit 1; }
if [ -n "${IDLE_KEYS:-}" ]; then
    window=$(xdotool search --sync --pid "$program_pid" | head -1)
    for key in $IDLE_KEYS; do
        xdotool key --window "$window" "$key"
        sleep 0.5
    done
    sleep 1
fi

ticks() { awk '{print $14 + $15}' "/proc/$program_pid/stat"; }
per_second=$(getconf CLK_TCK)
before=$(ticks)
start=$(date +%s.%N)
sleep "$seconds"
after=$(ticks)
end=$(date +%s.%N)
awk -v used="$((after - before))" -v hz="$per_second" -v from="$start" -v to="$end" -v name="$(basename "$program")" \
    'BEGIN { printf "idle CPU of %s in its window: %.2f %% of one core over %.1f s\n", name, 100 * used / hz / (to - from), to - from }'
