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
#                     the last two seconds (all that the window showed three
#                     seconds before)
#
# Skipped (77) only where no X server can be started.
set -u

mode=$1
program=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/xvfb.sh"
require_window_tools

if ! start_xvfb_session 1024x768; then
    echo "SKIP: Xvfb cannot start here"
    exit 77
fi
cd "$work" || exit 1
export XDG_STATE_HOME="$work/state"
"$program" >"$work/program.log" 2>&1 &
program_pid=$!

find_window '^morva - '
layout
xdotool windowfocus --sync "$window" 2>/dev/null || true

# The squares that the window shows painted (in colour 1, blue) at the
# click places from 0 to $1 - 1: a click paints the square whose lower-left
# corner is nearest, so any blue pixel a little up and to the right counts.
# The editor's own pointer image is moved away first.
BLUE="#0000AA"
painted_on_screen() {  # clicks
    xdotool mousemove --window "$window" "$((offset_x + 60 * scale))" "$((offset_y + 230 * scale))"
    sleep 0.1
    import -window "$window" "$work/shot.png" 2>/dev/null
    convert "$work/shot.png" -crop "${width}x$((9 * scale))+0+$((row_y - 7 * scale))" -depth 8 \
        txt:- 2>/dev/null |
        awk -v n="$1" -v x0="$offset_x" -v s="$scale" -v blue="$BLUE" '
            { split($1, at, ","); if (toupper($3) == blue) lit[int((at[1] - x0) / s)] = 1 }
            END {
                for (k = 0; k < n; ++k) {
                    hit = 0
                    for (x = 200 + 12 * k - 1; x <= 200 + 12 * k + 8; ++x) hit = hit || lit[x]
                    count += hit
                }
                print count + 0
            }'
}

# One square about every half second, each on a square of its own (about
# three squares apart along one row), with no pause of two seconds: the copy
# must fall due while the painting goes on.
row_y=$((offset_y + 250 * scale))
clicked=0
click_next_square() {
    xdotool mousemove --window "$window" "$((offset_x + (200 + 12 * clicked) * scale))" "$row_y" \
        click 1
    clicked=$((clicked + 1))
    sleep 0.45
}
now() { date +%s.%N; }
before() { python3 -c "import sys; sys.exit(not float(sys.argv[1]) < float(sys.argv[2]))" "$(now)" "$1"; }
for _ in $(seq 12); do click_next_square; done
# What the editor has shown painted by now (it may lag behind the clicks on
# a busy machine) it holds, whatever it shows later.
shown=$(painted_on_screen "$clicked")
seen=$(now)
# Painting goes on for three seconds more: on SIGKILL the copy must hold at
# least what was shown, the copy falling due two seconds after a change.
until_time=$(python3 -c "import sys; print(float(sys.argv[1]) + 3)" "$seen")
while before "$until_time"; do click_next_square; done
[ "$mode" = sigkill ] || shown=$(painted_on_screen "$clicked")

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

# The squares in the copy: all that the window showed painted, where the
# editor writes its copy as it ends; on SIGKILL at least those it showed
# three seconds before.
expected_status=1
[ "$mode" = sigkill ] && expected_status=137
failures=0
[ "$status" = "$expected_status" ] || { echo "FAIL: exit status $status, not $expected_status"; failures=1; }
copies=$(ls "$work"/state/morva/recovery/copy-*.pat 2>/dev/null | wc -l)
squares=-1
[ "$copies" = 1 ] && squares=$((($(stat -c %s "$work"/state/morva/recovery/copy-*.pat) - 589) / 5))
echo "$mode: $copies copy, $squares squares; $shown shown painted; $clicked clicked"
if [ "$copies" != 1 ]; then
    echo "FAIL: $copies copies in the recovery folder, not one"
    failures=1
elif [ "$squares" -lt "$shown" ] || [ "$squares" -gt "$clicked" ]; then
    echo "FAIL: the copy holds $squares squares"
    failures=1
fi
if [ "$failures" -gt 0 ]; then
    echo "--- program output"
    cat "$work/program.log"
    exit 1
fi
echo "PASS"
