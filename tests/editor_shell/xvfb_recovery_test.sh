#!/bin/bash
# The recovery copy of work painted in the real window, square after square
# with no pause long enough to count as a rest, when the editor is ended from
# outside: xvfb_recovery_test.sh lost-server|window-destroyed|sigkill PROGRAM
#
#   lost-server       the X server ends (a crash, a logout): the editor writes
#                     its copy before it ends, with status 1
#   window-destroyed  the window is destroyed under it (xdotool windowclose):
#                     the same
#   sigkill           SIGKILL: the copy on the disk holds the work of all but
#                     the last two seconds
#
# Skipped (77) only where no X server can be started.
set -u

mode=$1
program=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/xvfb.sh"
for tool in xdotool python3; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/install-deps)"; exit 1; }
done

if ! start_xvfb_session 1024x768; then
    echo "SKIP: Xvfb cannot start here"
    exit 77
fi
cd "$work" || exit 1
export XDG_STATE_HOME="$work/state"
"$program" >"$work/program.log" 2>&1 &
program_pid=$!

window=""
for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name '^morva - ' 2>/dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "FAIL: no window appeared"; cat "$work/program.log"; exit 1; }
geometry() { xdotool getwindowgeometry --shell "$window" | sed -n "s/^$1=//p"; }
width=$(geometry WIDTH)
height=$(geometry HEIGHT)
scale=$((width / 640 < height / 480 ? width / 640 : height / 480))
[ "$scale" -lt 1 ] && scale=1
offset_x=$(((width - 640 * scale) / 2))
offset_y=$(((height - 480 * scale) / 2))
xdotool windowfocus --sync "$window" 2>/dev/null || true

# One square about every half second, each on a square of its own (about
# three squares apart along one row), the time after each click noted.
now() { date +%s.%N; }
: >"$work/clicks"
for k in $(seq 0 17); do
    x=$((offset_x + (140 + 12 * k) * scale))
    y=$((offset_y + 250 * scale))
    xdotool mousemove --window "$window" "$x" "$y" click 1
    now >>"$work/clicks"
    sleep 0.45
done

ended=$(now)
case "$mode" in
lost-server) stop_xvfb ;;
window-destroyed) xdotool windowclose "$window" ;;
sigkill) kill -9 "$program_pid" ;;
*) echo "unknown mode $mode"; exit 2 ;;
esac
if ! wait_for_program 10; then
    echo "FAIL: the editor still runs 10 s after the end ($mode)"
    exit 1
fi
status=$program_status

# The squares in the copy against the clicks made before the end: all those
# of the last second are allowed to be missing where the editor writes the
# copy as it ends, all those of the last three seconds on SIGKILL (the copy
# falls due two seconds after a change, and a busy machine gets a second).
allowed=1
expected_status=1
[ "$mode" = sigkill ] && { allowed=3; expected_status=137; }
failures=0
[ "$status" = "$expected_status" ] || { echo "FAIL: exit status $status, not $expected_status"; failures=1; }
result=$(python3 - "$work/state/morva/recovery" "$work/clicks" "$ended" "$allowed" <<'END'
import glob, os, sys
folder, clicks, ended, allowed = sys.argv[1], sys.argv[2], float(sys.argv[3]), float(sys.argv[4])
times = [float(line) for line in open(clicks)]
due = sum(1 for t in times if t <= ended - allowed)
copies = glob.glob(os.path.join(folder, "copy-*.pat"))
squares = (os.path.getsize(copies[0]) - 589) // 5 if len(copies) == 1 else -1
print(len(copies), squares, due, len(times))
END
)
read -r copies squares due clicked <<<"$result"
echo "$mode: $copies copy, $squares squares of $clicked clicked; $due clicked more than $allowed s before the end"
if [ "$copies" != 1 ]; then
    echo "FAIL: $copies copies in the recovery folder, not one"
    failures=1
elif [ "$squares" -lt "$due" ] || [ "$squares" -gt "$clicked" ]; then
    echo "FAIL: the copy holds $squares squares"
    failures=1
fi
if [ "$failures" -gt 0 ]; then
    echo "--- program output"
    cat "$work/program.log"
    exit 1
fi
echo "PASS"
