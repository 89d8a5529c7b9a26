# The editor on the desktop, for xvfb_window_test.sh (mode checks) on a
# 3840 x 2160 screen with a window manager: the window's size, F11, the
# wheel, a file dropped on the window, and clicks that come soon after a menu
# changes acting on what is under the pointer.

# The largest whole factor that fits: 4 (2560 x 1920 and its frame in 2160).
[ "$width" = 2560 ] && [ "$height" = 1920 ] || fail "the window opened at $width x $height, not 2560 x 1920"
expect_pixel 50 200 "$BLUE" "the menu panel"

# F11: full screen, the page at the same factor in the middle; F11 again: back.
key F11
for _ in $(seq 40); do layout; [ "$width" = 3840 ] && break; sleep 0.1; done
[ "$width x $height" = "3840 x 2160" ] || fail "full screen is $width x $height"
[ "$scale $offset_x $offset_y" = "4 640 120" ] || fail "full screen: scale $scale at ($offset_x, $offset_y)"
expect_pixel 50 200 "$BLUE" "the menu panel in full screen"
capture
[ "$(window_pixel 320 60)" = "$BLACK" ] || fail "the border left of the page in full screen is $(window_pixel 320 60)"
key F11
for _ in $(seq 40); do layout; [ "$width" = 2560 ] && break; sleep 0.1; done
[ "$width x $height" = "2560 x 1920" ] || fail "after full screen the window is $width x $height"

# A square painted at (300, 300); a notch of the wheel up moves the view up
# by an eighth of its height (56.5 pixels), so the square shows lower; a
# notch down puts it back.
click 300 300
point 60 230
expect_pixel 303 296 "$BLUE" "the square painted by a click"
point 300 300
xdotool click 4
point 60 230
expect_pixel 303 352 "$BLUE" "the square after a notch of the wheel up"
point 300 300
xdotool click 5
point 60 230
expect_pixel 303 296 "$BLUE" "the square after a notch back down"

capture
grid=$(count_colour 200 100 500 400 "$GREY_DARK")
[ "${grid:-0}" -gt 1000 ] || fail "only ${grid:-no} grid-line pixels on the start screen"

# MAIN "Switches", then a click on the same spot half a second later: that is
# "cOpies" in SWITCH, so the grid lines stay.
point 50 105
xdotool click 1
sleep 0.5
xdotool click 1
sleep 0.5
point 400 300
sleep 0.3
capture
grid=$(count_colour 200 100 500 400 "$GREY_DARK")
[ "${grid:-0}" -gt 1000 ] || fail "a second click on Switches' spot toggled the grid lines"
expect_switch_menu "SWITCH is not on show"

# DRAW "Circle", Escape while it waits for its centre, then a click on
# "Fill" half a second later: the fill's prompt, not the circle's again.
key g
point 60 230
key d
point 50 95
xdotool click 1
point 300 300
sleep 0.3
key Escape
sleep 0.5
point 50 170
xdotool click 1
sleep 0.5
# The frame's left edge (colour 0) is at Fill, not at Circle.
expect_pixel 8 170 "$BLACK" "the frame on Fill after Escape from Circle"
expect_pixel 8 95 "$BLUE" "no frame on Circle after the click on Fill"
key Escape

# A drawing dropped on the window by the desktop's drag and drop, with work
# unsaved: the question of Load draw, then the drawing (80 x 120, white).
python3 -c 'import struct, sys; sys.stdout.buffer.write(b"MV1.4" + bytes(60) + bytes([63, 63, 63, 0]) + bytes(512) + struct.pack("<ii", 80, 120))' >"$work/my charts.pat"
root_x=$(($(xdotool getwindowgeometry --shell "$window" | sed -n 's/^X=//p') + $(window_x 400)))
root_y=$(($(xdotool getwindowgeometry --shell "$window" | sed -n 's/^Y=//p') + $(window_y 300)))
python3 "$here/x_drop_file.py" "$window" "$root_x" "$root_y" "$work/my charts.pat" ||
    fail "the window did not take the dropped file"
expect_pixel 200 210 "$WHITE" "the question of Load draw after the drop"
key Return
expect_title "morva - $work/my charts.pat" "after the drop"
