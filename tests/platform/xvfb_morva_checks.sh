# The editor's own checks for xvfb_window_test.sh (sourced, mode morva): the
# start screen is shown.
expect_pixel 300 300 "#000000" "the drawing area of the start screen"
