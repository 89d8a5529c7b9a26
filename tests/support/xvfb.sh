# Starts a virtual X server on a free display, for the window tests and the
# idle benchmark. Source it, then:
#
#   start_xvfb WIDTHxHEIGHT LOG || exit 77   # sets DISPLAY and xvfb_pid
#   stop_xvfb
#
# start_xvfb fails only when no X server can be started here.
xvfb_pid=""

start_xvfb() {
    local screen=$1 log=$2 number="" numberfile
    command -v Xvfb >/dev/null && command -v xdpyinfo >/dev/null || {
        echo "Xvfb or xdpyinfo is not installed" >"$log"
        return 1
    }
    # The server picks a free display itself and writes its number once it
    # takes connections; several tests starting at once never share one.
    numberfile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$numberfile" >"$log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        number=$(head -1 "$numberfile" 2>/dev/null)
        [ -n "$number" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    rm -f "$numberfile"
    if [ -n "$number" ] && xdpyinfo -display ":$number" >/dev/null 2>&1; then
        export DISPLAY=":$number"
        unset SDL_VIDEODRIVER WAYLAND_DISPLAY
        return 0
    fi
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
    return 1
}

stop_xvfb() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
        xvfb_pid=""
    fi
}
