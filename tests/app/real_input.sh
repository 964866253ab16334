# Sourced by the scripts that drive the program with real input (xdotool,
# XTest), most under a window manager, after program_folder.sh. Needs
# xdotool, xwininfo and xprop (x11-utils), ImageMagick, openbox for the
# window manager and ss (iproute2) to tell when the program has read its
# input. Each helper is said here once; the scripts share them.
#   start_window_manager [log file] / stop_window_manager: openbox on
#     $DISPLAY, for focus, activation and window placement as on a desktop
#     (none started when a manager runs there already), what it says kept
#     in the log file ($work/openbox.log by default); sets $wm_pid to the
#     one started;
#   start_program <log file> [arguments]: "$app/quillmarrow", waits for its
#     main window, closes the splash with a click, waits until the main
#     window is placed (see placed); sets $pid, $main and mainX mainY (its
#     client area's corner on the screen);
#   placed <window>: whether the window shows framed, where it stays;
#   find_window <name regex> [pid]: the first visible window (of the
#     process, $pid by default) whose whole name matches (xdotool's own
#     match also takes other names);
#   wait_for_window <name regex> <seconds> [pid]: the same, waiting for it
#     to show (of that process only when a pid is given; fails when the
#     process ends); windowShows <name regex> [seconds]: whether it shows;
#     window_gone <name regex>: whether no window of that name shows (for
#     waitFor);
#   waitFor <seconds> <command>...: until the command succeeds;
#   window_origin <window>: "x y", the screen position of its client area,
#     window_rect <window>: "x y width height" (xdotool's geometry counts the
#     frame twice under a reparenting manager);
#   pointer_to <x> <y>, click_at <x> <y>: the pointer to a screen point
#     (and a click with the left button there, never taken with the click
#     before it for a double-click: see apart_from_last_click);
#   at <x> <y>: a point of the main window's client area on the screen;
#     click <x> <y> [window]: a click there (or in the window's client area);
#     stroke <from x> <from y> <to x> <to y>: a drag with the left button
#     between two points of the main window; button <column> <row>: the
#     screen point of a button of the docked "Tool" palette, tool <column>
#     <row>: a click on it; menu <menu x> <item y>: an item of a menu of the
#     menu bar (the menu's title at x, the item at y);
#   shot <name> [region wxh+x+y]: a screenshot in $work/<name>.png, copied
#     to $shots when that is set; region_sum <wxh+x+y>: a checksum of that
#     part of the screen; settledShot <name> [window | wxh+x+y]: the whole
#     screen shot once the window (the main one by default) or the region
#     has settled (see steady), or after 10 seconds;
#   state: "rows red checksum" of the main window's middle (the docked
#     Object List's rows and selected rows, the canvas's pixels); rows;
#   steady <seconds> <command>...: what the command prints (a screenshot's
#     numbers) once the screen has settled: the same twice running while
#     the program ($pid) has read all its input and is idle; fails,
#     printing the last, when it is still changing after <seconds>;
#   wait_idle <seconds>: until the program ($pid) has read all its input and
#     is idle twice running, for screens that never settle (marching ants);
#   begin_test <script name>: a folder of its own, $work (kept when
#     KEEP_WORK is set); fail / pass tell what was checked, fail counting in
#     $failures; at the exit the program ($pid) and the manager go.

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

# Openbox once failed to come up on a loaded machine with nothing said, so
# its output is kept, a manager that ended or never announced itself is
# started again (taking the screen from one a test before left ending), and
# a failure shows what openbox said.
start_window_manager() {
    wm_pid=
    window_manager_runs && return 0
    command -v openbox >/dev/null || return 1
    local log=${1:-${work:-/tmp}/openbox.log} try
    for try in 1 2 3; do
        openbox --replace --sm-disable >"$log" 2>&1 &
        wm_pid=$!
        waitFor 20 window_manager_starting && window_manager_runs && return 0
        echo "real_input: openbox did not start (try $try):" >&2
        sed 's/^/  /' "$log" >&2
        stop_window_manager
    done
    return 1
}

# For waitFor: true once the manager announced itself or its process ended.
window_manager_starting() { window_manager_runs || ! kill -0 "$wm_pid" 2>/dev/null; }

stop_window_manager() {
    if [ -n "${wm_pid:-}" ]; then
        kill "$wm_pid" 2>/dev/null || true
        wait "$wm_pid" 2>/dev/null || true
        wm_pid=
    fi
}

find_window() {
    local w
    for w in $(xdotool search --all --onlyvisible --pid "${2:-$pid}" --name "$1" 2>/dev/null); do
        [[ "$(xdotool getwindowname "$w" 2>/dev/null)" =~ $1 ]] && { echo "$w"; return 0; }
    done
    return 1
}

wait_for_window() {
    local end=$((SECONDS + $2)) w
    while :; do
        for w in $(xdotool search --all --onlyvisible ${3:+--pid "$3"} --name "$1" 2>/dev/null); do
            [[ "$(xdotool getwindowname "$w" 2>/dev/null)" =~ $1 ]] && { echo "$w"; return 0; }
        done
        [ -z "${3:-}" ] || kill -0 "$3" 2>/dev/null || return 1
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.1
    done
}

windowShows() { wait_for_window "$1" "${2:-5}" >/dev/null; }

window_gone() { ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }

waitFor() { # <seconds> <command>...
    local until=$((SECONDS + $1))
    shift
    until "$@"; do
        [ $SECONDS -lt $until ] || return 1
        sleep 0.1
    done
}

window_rect() {
    # No window: xwininfo without an id would wait for a click on one.
    [ -n "${1:-}" ] || { echo "window_rect: no window" >&2; echo 0 0 0 0; return 1; }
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

# Two clicks on one spot less than the toolkit's double-click time apart
# (GTK's 400 ms) are a double-click, and a press less than twice that time
# after a double-click's first press is its third click (the double-click
# that follows never comes), whatever the script meant: on a fast machine a
# click, a screenshot and the next click on the same object fit in it. A
# click meant as one of its own waits until a second has passed since the
# last click near it; clicked_at records a click made otherwise.
last_click_x=-100 last_click_y=-100 last_click_at=0
apart_from_last_click() { # <x> <y>
    local dx=$(($1 - last_click_x)) dy=$(($2 - last_click_y))
    [ "${dx#-}" -le 8 ] && [ "${dy#-}" -le 8 ] || return 0
    sleep "$(awk -v last="$last_click_at" -v now="$EPOCHREALTIME" 'BEGIN { w = last + 1.0 - now; print (w > 0 ? w : 0) }')"
}
clicked_at() { last_click_x=$1 last_click_y=$2 last_click_at=$EPOCHREALTIME; }

click_at() {
    apart_from_last_click "$1" "$2"
    pointer_to "$1" "$2"
    xdotool click 1
    clicked_at "$1" "$2"
}

start_program() {
    local log=$1
    shift
    "$app/quillmarrow" "$@" 2>>"$log" &
    pid=$!
    wait_for_window '^Quillmarrow( - .*)?$' 60 "$pid" >/dev/null || return 1
    # The splash goes at the first click (or after its time).
    local splash
    splash=$(find_window '^Starting$' || true)
    [ -z "$splash" ] || xdotool mousemove --window "$splash" 10 10 click 1 2>/dev/null || true
    waitFor 15 window_gone '^Starting$' || true
    main=$(wait_for_window '^Quillmarrow( - .*)?$' 15 "$pid") || return 1
    waitFor 10 placed "$main" || true
    read -r mainX mainY <<<"$(window_origin "$main")"
}

# Whether a window stands where it will stay: shown, framed by the window
# manager when one runs (it sets the frame's extents of the windows it
# manages) and at the same place twice running. Read earlier, the main
# window was sometimes not found at all, under a full parallel test run.
placed() {
    local before
    xwininfo -id "$1" 2>/dev/null | grep -q IsViewable || return 1
    ! window_manager_runs || xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '=' || return 1
    before=$(window_origin "$1")
    sleep 0.2
    [ "$(window_origin "$1")" = "$before" ]
}

# --- the main window ----------------------------------------------------------
at() { echo $((mainX + $1)) $((mainY + $2)); }
click() {
    local ox=$mainX oy=$mainY
    [ -z "${3:-}" ] || read -r ox oy <<<"$(window_origin "$3")"
    click_at $((ox + $1)) $((oy + $2))
    sleep 0.2
}
stroke() {
    pointer_to $(at "$1" "$2")
    xdotool mousedown 1
    sleep 0.1
    xdotool mousemove --sync $(at $((($1 + $3) / 2)) $((($2 + $4) / 2)))
    sleep 0.1
    xdotool mousemove --sync $(at "$3" "$4")
    sleep 0.1
    xdotool mouseup 1
    sleep 0.4
}
# The palette's buttons: 28 pixels a step under the menu bar.
button() { at $(($1 * 28 + 14)) $((56 + $2 * 28)); }
tool() {
    click_at $(button "$1" "$2")
    sleep 0.5
}
menu() {
    click "$1" 11
    click $(($1 + 30)) "$2"
}
# A menu item, the menu opened again while what it should show is missing
# (a busy display may take the click on the item before the menu is up).
menuShowing() { # <menu x> <item y> <window name>
    local attempt
    for attempt in 1 2 3; do
        menu "$1" "$2"
        windowShows "$3" 8 && return 0
        xdotool key Escape
    done
    return 1
}
# A path typed into the file dialog that shows, Return until it closes (GTK's
# chooser may take the first Return to end the typing).
chooseFile() { # <dialog name> <path>
    wait_for_window "$1" 20 >/dev/null || return 1
    sleep 0.5
    xdotool key ctrl+a
    xdotool type --delay 10 "$2"
    local try
    for try in 1 2 3; do
        sleep 0.4
        xdotool key Return
        waitFor 4 window_gone "$1" && return 0
    done
    return 1
}
shot() {
    import -window root ${2:+-crop "$2" +repage} "$work/$1.png"
    [ -z "${shots:-}" ] || cp "$work/$1.png" "$shots/$1.png"
}
region_sum() { import -window root -crop "$1" +repage miff:- | convert - -format '%#' info:; }
settledShot() {
    local region=${2:-$main} x y w h
    if [[ $region != *x*+* ]]; then
        read -r x y w h <<<"$(window_rect "$region")"
        region=${w}x$h+$x+$y
    fi
    steady 10 region_sum "$region" >/dev/null || true
    shot "$1"
}
# One capture of the main window's middle gives what changed:
#   the Object List's rows, docked at the right: one eye icon (52 dark
#   pixels) a row;
#   its selected rows: the red of their names;
#   the picture in the canvas window (shown at 100 %): a checksum.
state() {
    import -window root -crop "700x500+$((mainX + 300))+$((mainY + 50))" "$work/state.png"
    convert "$work/state.png" +repage -write mpr:s +delete \
        \( mpr:s -crop 16x300+469+8 +repage -colorspace gray -threshold 40% -negate \
        -format '%[fx:round(mean*w*h/52)] ' -write info: +delete \) \
        \( mpr:s -crop 60x300+484+8 +repage -fill black -opaque white -fuzz 25% -fill white -opaque red -fuzz 0 \
        -fill black +opaque white -format '%[fx:round(mean*w*h)] ' -write info: +delete \) \
        \( mpr:s -crop 300x300+40+180 +repage -format '%#' -write info: \) null:
}
rows() { state | cut -d' ' -f1; }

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

wait_idle() {
    local until=$((SECONDS + $1)) runs=0
    program_idle || true
    while [ "$runs" -lt 2 ]; do
        sleep 0.1
        if program_idle; then runs=$((runs + 1)); else runs=0; fi
        if [ "$runs" -lt 2 ] && [ "$SECONDS" -ge "$until" ]; then
            echo "wait_idle: the program is still busy ($idle_state)" >&2
            return 1
        fi
    done
}
