# Checks for xvfb_window_test.sh (mode checks): a printer that stops taking
# bytes. The first parallel port is a print command that never reads, so the
# symbol chart of the 100 x 200 sheet fills the pipe and the print waits.
# While it waits the window follows a resize; Escape ends the print, a second
# Escape the command, and the editor goes on.
key p
key p
key 1 Return
key 2 0 0 Return
sleep 1

resize_window 900 600
[ "$scale" = 1 ] || fail "scale $scale in a 900 x 600 window"
resized=""
for _ in $(seq 40); do
    capture
    [ "$(window_pixel 5 5)" = "$BLACK" ] && { resized=1; break; }
    sleep 0.1
done
[ -n "$resized" ] || fail "the window was not drawn again while the print waited"
expect_pixel 50 200 "$BLUE" "the menu panel in the resized window while the print waits"
kill -0 "$program_pid" 2>/dev/null || fail "the editor ended while the print waited"

key Escape
sleep 0.5
key Escape
gone=""
for _ in $(seq 40); do
    [ -z "$(ps -o pid= --ppid "$program_pid")" ] && { gone=1; break; }
    sleep 0.1
done
[ -n "$gone" ] || fail "the print command still runs after Escape"

point 60 230
close_window
expect_pixel 300 210 "$WHITE" "the quit alert after the print was stopped"
key q
expect_end "q answered the quit question"
