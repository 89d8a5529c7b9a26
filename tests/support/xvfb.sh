# Starts a virtual X server on a free display, for the window tests and the
# idle benchmark. Source it, then:
#
#   start_xvfb WIDTHxHEIGHT LOG || exit 77   # sets DISPLAY and xvfb_pid
#   stop_xvfb
#
# start_xvfb fails only when no X server can be started here.
xvfb_pid=""

start_xvfb() {
    local screen=$1 log=$2 number owner
    command -v Xvfb >/dev/null && command -v xdpyinfo >/dev/null || {
        echo "Xvfb or xdpyinfo is not installed" >"$log"
        return 1
    }
    # Displays are picked at random from a wide range, so that tests starting
    # together, or one starting as another's server goes away, never meet on
    # one number; the display is ours only when its lock names our server.
    # -noreset: the server would otherwise start afresh when its last client
    # (the readiness check below) goes, refusing the program's connection
    # for that moment on a busy machine.
    for number in $(shuf -i 1000-30000 -n 8); do
        [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ] && continue
        Xvfb ":$number" -screen 0 "${screen}x24" -nolisten tcp -noreset >"$log" 2>&1 &
        xvfb_pid=$!
        for _ in $(seq 100); do
            kill -0 "$xvfb_pid" 2>/dev/null || break
            owner=$(tr -d ' \n' <"/tmp/.X$number-lock" 2>/dev/null)
            if [ "$owner" = "$xvfb_pid" ] && xdpyinfo -display ":$number" >/dev/null 2>&1; then
                export DISPLAY=":$number"
                unset SDL_VIDEODRIVER WAYLAND_DISPLAY
                return 0
            fi
            sleep 0.1
        done
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
        xvfb_pid=""
    done
    return 1
}

stop_xvfb() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
        xvfb_pid=""
    fi
}

# A working directory ($work) and a virtual X server for a test, both gone
# when the script exits, with the program started as $program_pid killed
# (and the window manager started as $manager_pid, if any):
#
#   start_xvfb_session WIDTHxHEIGHT || exit 77
start_xvfb_session() {
    work=$(mktemp -d)
    program_pid=""
    trap 'end_xvfb_session' EXIT
    start_xvfb "$1" "$work/xvfb.log" || { cat "$work/xvfb.log"; return 1; }
}

end_xvfb_session() {
    [ -n "$program_pid" ] && { kill -9 "$program_pid"; wait "$program_pid"; } 2>/dev/null
    [ -n "${manager_pid:-}" ] && { kill "$manager_pid"; wait "$manager_pid"; } 2>/dev/null
    stop_xvfb
    rm -rf "$work"
}

# Ends the test (status 1) when a tool that drives or captures the window
# is missing.
require_window_tools() {
    local tool
    for tool in xdotool import convert python3; do
        command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/install-deps)"; exit 1; }
    done
}

# Waits (ten seconds at most) for a visible window whose name matches the
# pattern while the program started as $program_pid runs, and sets $window;
# ends the test (status 1), showing the program's output, when none comes.
find_window() {  # pattern
    local _
    window=""
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
        [ -n "$window" ] && return 0
        kill -0 "$program_pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "FAIL: no window appeared"
    cat "$work/program.log"
    exit 1
}

# The size of $window and where its 640 x 480 screen sits in it: $width,
# $height, the whole-number $scale and the screen's $offset_x, $offset_y.
geometry() { xdotool getwindowgeometry --shell "$window" | sed -n "s/^$1=//p"; }
layout() {
    width=$(geometry WIDTH)
    height=$(geometry HEIGHT)
    scale=$((width / 640 < height / 480 ? width / 640 : height / 480))
    [ "$scale" -lt 1 ] && scale=1
    offset_x=$(((width - 640 * scale) / 2))
    offset_y=$(((height - 480 * scale) / 2))
}

# Waits up to SECONDS for the program started as $program_pid to end and
# sets $program_status; fails when it still runs.
wait_for_program() {  # SECONDS
    local _
    for _ in $(seq $(($1 * 10))); do
        kill -0 "$program_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$program_pid" 2>/dev/null && return 1
    wait "$program_pid"
    program_status=$?
    program_pid=""
}
