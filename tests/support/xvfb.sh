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
# when the script exits, with the program started as $program_pid killed:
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
    stop_xvfb
    rm -rf "$work"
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
