# The editor's checks for xvfb_window_test.sh (sourced in mode morva): the
# start screen, a square painted with a real click, a menu item chosen with
# the pointer, a hot key, a palette change shown at once, and the quit
# question when the window is closed.
[ "$title" = "morva - untitled.pat" ] || fail "title is \"$title\""
expect_pixel 110 300 "$BLUE_LIGHT" "the drawing area left of the sheet"
expect_pixel 50 200 "$BLUE" "the menu panel"
expect_spider_over_panel_only

# A left click on the chart paints square (34, 42) in colour 1.
click 300 300
point 60 230  # the editor's own pointer image stays on the square otherwise
expect_pixel 303 296 "$BLUE" "the square painted by a click"

# "Switches" chosen with the pointer, then its hot key l: the grid lines go.
capture
grid=$(count_colour 200 100 500 400 "$GREY_DARK")
[ "${grid:-0}" -gt 1000 ] || fail "only ${grid:-no} grid-line pixels on the start screen"
click 50 105
point 60 230
# SWITCH has eleven items, MAIN eight: text below the eighth row shows it is open.
opened=""
for _ in $(seq 40); do
    capture
    [ "$(count_colour 12 180 90 215 "#AAAAAA")" -gt 0 ] && { opened=1; break; }
    sleep 0.1
done
[ -n "$opened" ] || fail "the click on Switches did not open its menu"
key l
gone=""
for _ in $(seq 40); do
    capture
    grid=$(count_colour 200 100 500 400 "$GREY_DARK")
    [ "$grid" = 0 ] && { gone=1; break; }
    sleep 0.1
done
[ -n "$gone" ] || fail "the grid lines are still there ($grid pixels) after Switches and l"
expect_pixel 303 296 "$BLUE" "the painted square after the redraw"

# SETUP, "Mod colors": the red knob of colour 1 dragged 30 pixels to the
# right gives it red 30 at once (the menu panel shows it); Escape puts it back.
key g
key u
point 60 230
key m
point 262 250
xdotool mousedown 1
for step in $(seq 2 2 30); do point $((262 + step)) 250; done
xdotool mouseup 1
point 300 200
expect_pixel 7 150 "#7900AA" "the menu panel while red is dragged to 30"
key Escape
expect_pixel 7 150 "$BLUE" "the menu panel after Escape in the palette box"

# Closing the window asks the quit question; q answers it and the editor ends.
point 60 230
close_window
expect_pixel 300 210 "$WHITE" "the quit alert after closing the window"
key q
expect_end "q answered the quit question"
