#!/bin/bash
# The window under a virtual X server, driven by real X pointer and key
# events: xvfb_window_test.sh probe|morva|drawing PROGRAM, or checks PROGRAM FILE
#
# Starts Xvfb on a free display (the test is skipped, status 77, only when
# it cannot start), starts PROGRAM, finds its window, clicks, types, closes
# it through the window manager's protocol, and checks the window's picture.
set -u

mode=$1
program=$2
here=$(cd "$(dirname "$0")" && pwd)

. "$here/../support/xvfb.sh"
require_window_tools

# The screen's size: XVFB_SCREEN (WIDTHxHEIGHT), by default 1400 x 1100.
if ! start_xvfb_session "${XVFB_SCREEN:-1400x1100}"; then
    echo "SKIP: Xvfb cannot start here"
    exit 77
fi

# A window manager first when XVFB_WINDOW_MANAGER names one (full screen is
# the window manager's to give).
manager_pid=""
if [ -n "${XVFB_WINDOW_MANAGER:-}" ]; then
    command -v "$XVFB_WINDOW_MANAGER" >/dev/null ||
        { echo "FAIL: $XVFB_WINDOW_MANAGER is not installed (scripts/install-deps)"; exit 1; }
    "$XVFB_WINDOW_MANAGER" >"$work/manager.log" 2>&1 &
    manager_pid=$!
    for _ in $(seq 50); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
fi

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

cd "$work" || exit 1
# Recovery copies of this run alone: none of the user's is offered to it.
export XDG_STATE_HOME="$work/state"
arguments=()
if [ "$mode" = drawing ]; then
    # A drawing without squares, 80 rows by 120 columns, named on the command
    # line; its palette is black but for white (colour 15), which shows the prompt.
    python3 -c 'import struct, sys; sys.stdout.buffer.write(b"MV1.4" + bytes(60) + bytes([63, 63, 63, 0]) + bytes(512) + struct.pack("<ii", 80, 120))' >chart.pat
    arguments=(chart.pat)
fi
"$program" "${arguments[@]}" >"$work/program.log" 2>&1 &
program_pid=$!

find_window '^morva'

# The program names its drawing in the title once it has started.
title=""
for _ in $(seq 50); do
    title=$(xdotool getwindowname "$window")
    case "$title" in "morva - "*) break ;; esac
    sleep 0.1
done
layout
echo "window $window \"$title\" ${width}x$height, scale $scale"

# Resizes the window and waits (a few seconds at most) for the new layout.
resize_window() {  # width height
    xdotool windowsize "$window" "$1" "$2"
    for _ in $(seq 40); do
        layout
        [ "$width" = "$1" ] && break
        sleep 0.1
    done
}

# Window coordinates of the middle of screen pixel (x, y).
window_x() { echo $((offset_x + $1 * scale + scale / 2)); }
window_y() { echo $((offset_y + $1 * scale + scale / 2)); }

point() { xdotool mousemove --window "$window" "$(window_x "$1")" "$(window_y "$2")"; sleep 0.1; }
click() {  # x y button
    point "$1" "$2"
    xdotool click "${3:-1}"
}
key() { xdotool key "$@"; }

# The colour of window pixel (x, y) of a fresh capture as #RRGGBB.
capture() { import -window "$window" "$work/shot.png" 2>/dev/null; }
window_pixel() {
    convert "$work/shot.png" -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
        sed -n 's/.*\(#[0-9A-Fa-f]\{6\}\).*/\1/p' | tr a-f A-F
}
pixel() { window_pixel "$(window_x "$1")" "$(window_y "$2")"; }

# How many pixels of the screen rectangle (x1, y1)-(x2, y2) of the last
# capture have the colour, counted in screen pixels.
count_colour() {  # x1 y1 x2 y2 colour
    local w=$((($3 - $1 + 1) * scale)) h=$((($4 - $2 + 1) * scale))
    convert "$work/shot.png" -crop "${w}x$h+$(($offset_x + $1 * scale))+$(($offset_y + $2 * scale))" +repage \
        -fill black +opaque "$5" -fill white -opaque "$5" \
        -format "%[fx:round(mean*w*h/$((scale * scale)))]" info: 2>/dev/null
}

# Waits (a few seconds at most) until screen pixel (x, y) shows the colour.
expect_pixel() {  # x y colour what
    local seen=""
    for _ in $(seq 40); do
        capture
        seen=$(pixel "$1" "$2")
        [ "$seen" = "$3" ] && return 0
        sleep 0.1
    done
    fail "$4: pixel ($1, $2) is $seen, not $3"
}

# Waits (a few seconds at most) for SWITCH to be on show: it has eleven
# items, MAIN eight, so text below the eighth row shows it is open.
expect_switch_menu() {  # failure
    for _ in $(seq 40); do
        capture
        [ "$(count_colour 12 180 90 215 "#AAAAAA")" -gt 0 ] && return 0
        sleep 0.1
    done
    fail "$1"
}

# Waits (a few seconds at most) for the program to end with status 0.
expect_end() {  # what made it end
    local status
    for _ in $(seq 50); do
        kill -0 "$program_pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$program_pid" 2>/dev/null; then
        fail "the program did not end after $1"
        return 1
    fi
    wait "$program_pid"
    status=$?
    program_pid=""
    [ "$status" = 0 ] || { fail "exit status $status after $1"; return 1; }
}

# The driver's pointer: the spider (86 black pixels, hot spot (7, 5)) scaled
# with the window over the panel, hidden over the pointer-image region.
expect_spider_over_panel_only() {
    local spider cursor
    point 50 200
    sleep 0.2
    spider="$((16 * scale)) $((16 * scale)) $((7 * scale)) $((5 * scale)) $((86 * scale * scale)) $((86 * scale * scale))"
    cursor=$(python3 "$here/x_cursor_image.py")
    [ "$cursor" = "$spider" ] || fail "the pointer over the panel is \"$cursor\", not the spider \"$spider\""
    point 400 300
    sleep 0.2
    cursor=$(python3 "$here/x_cursor_image.py")
    [ "$(echo "$cursor" | cut -d' ' -f5)" = 0 ] || fail "the pointer over the picture is \"$cursor\", not hidden"
}

# Waits (a few seconds at most) for the window's title.
expect_title() {  # title what
    local seen=""
    for _ in $(seq 40); do
        seen=$(xdotool getwindowname "$window")
        [ "$seen" = "$1" ] && return 0
        sleep 0.1
    done
    fail "$2: the title is \"$seen\", not \"$1\""
}

# Sends the window manager's close request (WM_DELETE_WINDOW), as a title
# bar's close button does.
close_window() {
    python3 "$here/x_close_window.py" "$window" || fail "cannot send the close request"
}

# Colours of the standard palette as the window shows them.
BLACK="#000000"        # 0
BLUE="#0000AA"         # 1
GREY_DARK="#555555"    # 8
WHITE="#FFFFFF"        # 15
BLUE_LIGHT="#5555FF"   # 9
RED="#AA0000"          # 4
GREEN="#00AA00"        # 2
YELLOW="#FFFF55"       # 14
MAGENTA_LIGHT="#FF55FF" # 13
RED_LIGHT="#FF5555"    # 12

xdotool windowfocus --sync "$window" 2>/dev/null || true

case "$mode" in
probe)
    [ "$title" = "morva - probe.pat" ] || fail "title is \"$title\""
    expect_pixel 300 300 "$BLUE_LIGHT" "the page is shown"

    expect_spider_over_panel_only
    click 50 68
    expect_pixel 50 68 "$YELLOW" "a click on the item"
    click 305 205
    expect_pixel 305 205 "$RED" "a click on a square"
    expect_pixel 310 205 "$BLUE_LIGHT" "the square beside it"
    click 305 205 3
    expect_pixel 305 205 "$BLUE_LIGHT" "a right click on the square"
    point 400 300
    key g
    expect_pixel 620 460 "$GREEN" "the hot key g"
    key Up
    expect_pixel 620 20 "$MAGENTA_LIGHT" "the Up key"

    # A smaller window: scale 1, the page letterboxed in the middle.
    resize_window 900 600
    [ "$scale" = 1 ] || fail "scale $scale in a 900 x 600 window"
    click 455 355
    expect_pixel 455 355 "$RED" "a click in the letterboxed window"
    capture
    [ "$(window_pixel 5 5)" = "#000000" ] || fail "the border around the page is $(window_pixel 5 5)"

    close_window
    expect_pixel 20 460 "$RED_LIGHT" "the first close is only a request"
    kill -0 "$program_pid" 2>/dev/null || fail "the first close ended the program"
    close_window
    expect_end "the second close" &&
        { grep -q '^ended$' "$work/program.log" || fail "the program did not end through EndProgram"; }
    ;;
morva)
    case "$title" in
    "morva - "*) ;;
    *) fail "title is \"$title\"" ;;
    esac
    . "$here/xvfb_morva_checks.sh"
    ;;
checks)  # another group's checks of the editor: xvfb_window_test.sh checks PROGRAM FILE
    . "$3"
    ;;
drawing)
    # The drawing named on the command line is loaded and named in the title;
    # "save As" names the new file there.
    # (The title names untitled.pat for a moment, before the drawing is read.)
    for _ in $(seq 50); do
        [ "$title" = "morva - chart.pat" ] && break
        sleep 0.1
        title=$(xdotool getwindowname "$window")
    done
    [ "$title" = "morva - chart.pat" ] || fail "title is \"$title\""
    point 60 230
    key f a
    # The prompt empties the keyboard as it opens: type once it is there.
    expect_pixel 170 205 "$WHITE" "the name prompt of save As"
    xdotool type --delay 20 renamed.pat
    key Return
    renamed=""
    for _ in $(seq 40); do
        [ "$(xdotool getwindowname "$window")" = "morva - renamed.pat" ] && { renamed=1; break; }
        sleep 0.1
    done
    [ -n "$renamed" ] || fail "the title after save As is \"$(xdotool getwindowname "$window")\""
    [ -s renamed.pat ] || fail "save As wrote no renamed.pat"
    close_window
    sleep 0.3
    close_window
    expect_end "two closes"
    ;;
*)
    echo "unknown mode $mode"
    exit 2
    ;;
esac

if [ "$failures" -gt 0 ]; then
    echo "--- program output"
    cat "$work/program.log"
    exit 1
fi
echo "PASS"
