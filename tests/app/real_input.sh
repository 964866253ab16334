# Sourced by the scripts that drive the program with real input (xdotool,
# XTest) under a window manager, after program_folder.sh. Needs xdotool,
# xwininfo and xprop (x11-utils), and openbox.
#   start_window_manager / stop_window_manager: openbox on $DISPLAY, for
#     focus, activation and window placement as on a desktop (none started
#     when a manager runs there already); sets $wm_pid to the one started;
#   start_program <log file> [arguments]: "$app/quillmarrow", waits for its
#     main window, closes the splash with a click; sets $pid and $main;
#   find_window <name regex>: the first visible window of $pid whose whole
#     name matches (xdotool's own match also takes other names);
#   wait_for_window <name regex> <seconds>: the first visible window of any
#     program named so, waiting for it to show;
#   window_origin <window>: "x y", the screen position of its client area,
#     window_rect <window>: "x y width height" (xdotool's geometry counts the
#     frame twice under a reparenting manager);
#   pointer_to <x> <y>, click_at <x> <y>: the pointer to a screen point
#     (and a click with the left button there);
#   begin_test <script name>: a folder of its own, $work (kept when
#     KEEP_WORK is set); fail / pass tell what was checked, fail counting in
#     $failures; at the exit the program ($pid) and the manager go;
#   steady <seconds> <command>...: what the command prints (a screenshot's
#     numbers) once the screen has settled: the same twice running while
#     the program ($pid) has read all its input and is idle; fails,
#     printing the last, when it is still changing after <seconds>.

begin_test() {
    test_name=$1
    work=$(mktemp -d)
    pid=
    failures=0
    trap end_test EXIT
}

end_test() {
    [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null || true
    stop_window_manager
    [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"
}

fail() {
    echo "$test_name: FAIL: $*" >&2
    failures=$((failures + 1))
}

pass() { echo "$test_name: ok: $*"; }

# Whether a window manager runs on $DISPLAY: one announces itself on the root
# window with a window of its own. One that ran before on this display
# (another test's) left its announcement, naming a window gone with it.
window_manager_runs() {
    local check
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '/window id/ { print $NF }')
    [ -n "$check" ] && xwininfo -id "$check" >/dev/null 2>&1
}

start_window_manager() {
    wm_pid=
    window_manager_runs && return 0
    command -v openbox >/dev/null || return 1
    openbox --sm-disable >/dev/null 2>&1 &
    wm_pid=$!
    timeout 20 bash -c "$(declare -f window_manager_runs); until window_manager_runs; do sleep 0.1; done" ||
        { echo "real_input: openbox did not start" >&2; return 1; }
}

stop_window_manager() {
    if [ -n "${wm_pid:-}" ]; then
        kill "$wm_pid" 2>/dev/null || true
        wait "$wm_pid" 2>/dev/null || true
        wm_pid=
    fi
}

find_window() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$pid" --name "$1" 2>/dev/null); do
        [[ "$(xdotool getwindowname "$w" 2>/dev/null)" =~ $1 ]] && { echo "$w"; return 0; }
    done
    return 1
}

wait_for_window() {
    local end=$((SECONDS + $2)) id
    while [ "$SECONDS" -le "$end" ]; do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

window_rect() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
        /^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print x, y, w, h }'
}

window_origin() {
    window_rect "$1" | cut -d' ' -f1,2
}

# xdotool's --sync waits for a motion, which never comes when the pointer is
# there already (it gives up after 15 seconds).
pointer_to() {
    local X Y SCREEN WINDOW
    eval "$(xdotool getmouselocation --shell)"
    if [ "$X" -ne "$1" ] || [ "$Y" -ne "$2" ]; then
        xdotool mousemove --sync "$1" "$2"
    fi
}

click_at() {
    pointer_to "$1" "$2"
    xdotool click 1
}

start_program() {
    local log=$1
    shift
    "$app/quillmarrow" "$@" 2>>"$log" &
    pid=$!
    timeout 60 bash -c "until xdotool search --onlyvisible --pid $pid --name '^Quillmarrow( - .*)?$' >/dev/null 2>&1; do sleep 0.2; done" ||
        return 1
    # The splash goes at the first click (or after its time).
    local splash
    splash=$(find_window '^Starting$' || true)
    [ -z "$splash" ] || xdotool mousemove --window "$splash" 10 10 click 1 2>/dev/null || true
    timeout 15 bash -c "while xdotool search --onlyvisible --name '^Starting$' >/dev/null 2>&1; do sleep 0.2; done" || true
    main=$(find_window '^Quillmarrow( - .*)?$')
}

# Whether the program is idle: nothing of the display's left unread on its
# sockets (ss, of iproute2) and less than a fifth of the processor's time
# used since the last call (an idle program's timers take a few hundredths,
# repainting the canvas takes more).
program_idle() {
    local ticks queued=0 now busy elapsed
    ticks=$(awk '{ print $14 + $15 }' "/proc/$pid/stat" 2>/dev/null || echo 0)
    now=${EPOCHREALTIME/./}
    if command -v ss >/dev/null; then
        queued=$(ss -xpH 2>/dev/null | awk -v p="pid=$pid," 'index($0, p) { q += $3 } END { print q + 0 }')
    fi
    # Ticks are hundredths of a second, the clock counts microseconds.
    busy=$(((ticks - ${idle_ticks:-0}) * 10000))
    elapsed=$((now - ${idle_clock:-0}))
    idle_ticks=$ticks idle_clock=$now
    idle_state="$queued bytes unread, $((busy / 10000)) ticks in $((elapsed / 1000)) ms"
    [ "$queued" -eq 0 ] && [ $((busy * 5)) -le "$elapsed" ]
}

steady() {
    local until=$((SECONDS + $1)) last= now runs=0
    shift
    program_idle || true
    while :; do
        now=$("$@")
        if program_idle && [ "$now" = "$last" ]; then
            runs=$((runs + 1))
        else
            runs=0
        fi
        last=$now
        if [ "$runs" -ge 1 ]; then
            echo "$now"
            return 0
        fi
        if [ "$SECONDS" -ge "$until" ]; then
            echo "steady: $* still changing ($idle_state, last: $now)" >&2
            echo "$now"
            return 1
        fi
        sleep 0.1
    done
}
