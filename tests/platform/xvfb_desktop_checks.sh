# The editor on the desktop, for xvfb_window_test.sh (mode checks): clicks
# that come soon after a menu changes act on what is under the pointer.
expect_pixel 50 200 "$BLUE" "the menu panel"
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
# SWITCH has eleven items, MAIN eight: text below the eighth row shows it.
[ "$(count_colour 12 180 90 215 "#AAAAAA")" -gt 0 ] || fail "SWITCH is not on show"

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
