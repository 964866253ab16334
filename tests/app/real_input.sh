# Sourced by the scripts that drive the program with real input (xdotool,
# XTest) under a window manager, after program_folder.sh:
#   start_window_manager / stop_window_manager: openbox on $DISPLAY, for
#     focus, activation and window placement as on a desktop;
#   start_program <log file> [arguments]: "$app/quillmarrow", waits for its
#     main window, closes the splash with a click; sets $pid and $main;
#   find_window <name regex>: the first visible window of $pid whose whole
#     name matches (xdotool's own match also takes other names);
#   window_origin <window>: "x y", the screen position of its client area
#     (xdotool's geometry counts the frame twice under a reparenting manager).

start_window_manager() {
    command -v openbox >/dev/null || return 1
    # The manager announces itself on the root window once it runs; one that
    # ran before on this display (another test's) left its announcement.
    xprop -root -remove _NET_SUPPORTING_WM_CHECK 2>/dev/null || true
    openbox --sm-disable >/dev/null 2>&1 &
    wm_pid=$!
    timeout 20 bash -c 'until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do sleep 0.1; done'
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

window_origin() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } END { print x, y }'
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
