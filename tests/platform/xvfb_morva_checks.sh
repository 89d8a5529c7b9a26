# The editor's checks for xvfb_window_test.sh (sourced in mode morva): the
# start screen, a square painted with a real click, a menu item chosen with
# the pointer, a hot key, a palette change shown at once, undo and redo with
# the unsaved mark of the title, clicks that come at once after a move, and
# the quit question when the window is closed.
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
expect_switch_menu "the click on Switches did not open its menu"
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

# The square painted above is a change not saved: a "*" after the name.
expect_title "morva - untitled.pat*" "after painting a square"
# Ctrl+Z takes the square back (and the mark with it), Ctrl+Y paints it again.
point 400 300
key ctrl+z
expect_pixel 303 296 "$BLACK" "the square after Ctrl+Z"
expect_title "morva - untitled.pat" "after Ctrl+Z"
key ctrl+shift+z
expect_pixel 303 296 "$BLUE" "the square after Ctrl+Shift+Z"
key ctrl+z
key ctrl+y
expect_pixel 303 296 "$BLUE" "the square after Ctrl+Z and Ctrl+Y"
expect_title "morva - untitled.pat*" "after Ctrl+Y"

# A press that comes at once after a move lands where the pointer went: the
# pointer jumps from the chart onto a menu item and clicks in one command,
# with no reading of the pointer between (the item highlighted before is
# another one). The menu on show is told by its last item's row of text:
# MAIN has 8 items, DRAW 10, EDIT 12.
item_y() { window_y $((61 + 15 * $1 + 4)); }
has_item() {  # item: its row of text is there
    [ "$(count_colour 12 $((61 + 15 * $1)) 90 $((68 + 15 * $1)) "#AAAAAA")" -gt 0 ]
}
expect_menu() {  # items what
    local items=$1
    for _ in $(seq 40); do
        capture
        # (Below the twelfth row the small window begins, in the text's grey.)
        if has_item $((items - 1)) && { [ "$items" -ge 12 ] || ! has_item "$items"; }; then
            return 0
        fi
        sleep 0.1
    done
    fail "$2: the menu on show is not the one of $items items"
}
# The SETUP menu of the check above is still open: "Go to main" (item 11).
for move in "11 8 main" "5 10 DRAW" "9 8 main" "2 12 EDIT" "11 8 main"; do
    set -- $move
    point 400 300
    xdotool mousemove --window "$window" "$(window_x 50)" "$(item_y "$1")" click 1
    expect_menu "$2" "a fast move and click onto item $1 ($3)"
done

# Closing the window asks the quit question; q answers it and the editor ends.
point 60 230
close_window
expect_pixel 300 210 "$WHITE" "the quit alert after closing the window"
key q
expect_end "q answered the quit question"
