# Sourced by the real-input scripts that run the program under a window
# manager: openbox started for the test (and stopped by stop_window_manager),
# window rectangles as the screen has them (xdotool reports a reparented
# window's offsets twice).
# Needs xdotool, xwininfo and xprop (x11-utils), ImageMagick and openbox.

# Starts openbox unless a window manager runs already; sets $wm_pid to the
# one started (empty otherwise).
start_window_manager() {
    wm_pid=
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
        return 0
    fi
    openbox --sm-disable >/dev/null 2>&1 &
    wm_pid=$!
    local i
    for i in $(seq 50); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
    echo "real_input: openbox did not start" >&2
    return 1
}

stop_window_manager() {
    if [ -n "${wm_pid:-}" ]; then
        kill "$wm_pid" 2>/dev/null || true
        wait "$wm_pid" 2>/dev/null || true
        wm_pid=
    fi
}

# "x y width height" of a window's client area on the screen.
window_rect() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
        /^ *Width:/ {w = $2} /^ *Height:/ {h = $2} END {print x, y, w, h}'
}

# Moves the pointer and waits until the server has it there. xdotool's
# --sync waits for a motion, which never comes when the pointer is there
# already (it gives up after 15 seconds).
pointer_to() { # <x> <y>
    local px py
    read -r px py <<<"$(xdotool getmouselocation | sed 's/^x:\([-0-9]*\) y:\([-0-9]*\).*/\1 \2/')"
    if [ "$px" != "$1" ] || [ "$py" != "$2" ]; then
        xdotool mousemove --sync "$1" "$2"
    fi
}

click_at() { # <x> <y>
    pointer_to "$1" "$2"
    xdotool click 1
}

# The id of the first visible window named by the pattern, waiting up to
# the given seconds; empty when none showed.
wait_for_window() { # <name pattern> <seconds>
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
