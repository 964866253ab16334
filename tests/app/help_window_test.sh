#!/usr/bin/env bash
# The windows the program opens over its main window open where they
# should, under a window manager (openbox), from a program folder of its
# own, each screen a virtual display of its own:
#  - the help window wholly inside the screen, on a screen of each size
#    (1280 x 1024 and 800 x 600), its settings keeping a place and size from
#    a larger screen, reaching past this one; F1 pressed over the canvas,
#    and the help window's frame measured (the window manager's own frame
#    included: xdotool's window geometry puts the window lower than it is).
#    At 800 x 600 the display warning comes first and is answered;
#  - without settings, once another window of the program has shown and
#    gone: the help window and Print Preview centred over the main window,
#    and "Color And Texture", opened from a swatch near the screen's right
#    edge, wholly on the screen.
# Usage: help_window_test.sh path/to/quillmarrow [folder for screenshots]
# A missing Xvfb, window manager or X tool fails (scripts/install-deps
# installs them all).
set -euo pipefail
exe=$(readlink -f "$1")
shots=${2:-}
for tool in Xvfb openbox xdotool xwininfo xprop; do
    command -v "$tool" >/dev/null || { echo "help_window_test: FAIL: no $tool (scripts/install-deps)" >&2; exit 1; }
done
work=$(mktemp -d)
# The displays, window managers and programs this script started.
pids=()
trap 'kill -9 "${pids[@]}" 2>/dev/null; [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
failures=0

source "$(dirname "${BASH_SOURCE[0]}")/program_folder.sh"
source "$(dirname "${BASH_SOURCE[0]}")/real_input.sh"

# The frame's outer rectangle, the window manager's decorations included:
# "x y width height".
frameOf() {
    local extents
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ',')
    read -r left right top bottom <<<"${extents:-0 0 0 0}"
    xwininfo -id "$1" | awk -v l="$left" -v r="$right" -v t="$top" -v b="$bottom" '
        /Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
        /Width:/ {w = $NF} /Height:/ {h = $NF} END {print x - l, y - t, w + l + r, h + t + b}'
}

# start_on <width> <height> [<left> <top> <w> <h>]: a display of that
# size, openbox and the program; the help window's place and size its
# settings keep, when given. Sets $run, $pid and $main; false when the
# program's window never shows.
start_on() {
    local width=$1 height=$2
    run=$work/$1x$2${3:+-kept}
    mkdir -p "$run"
    # A display of its own, at this size.
    exec 3>"$run/display"
    Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp >"$run/xvfb.log" 2>&1 &
    pids+=($!)
    exec 3>&-
    timeout 10 bash -c "until [ -s '$run/display' ]; do sleep 0.1; done"
    export DISPLAY=:$(head -1 "$run/display")
    if ! start_window_manager "$run/openbox.log"; then
        echo "help_window_test: FAIL: ${width}x${height}: openbox did not start" >&2
        failures=$((failures + 1))
        return
    fi
    [ -z "$wm_pid" ] || pids+=("$wm_pid")

    make_program_folder "$exe" "$run"
    cp -r "$(dirname "$exe")/Help" "$app/"
    [ -z "${3:-}" ] ||
        printf '[wxWindows/wxHtmlHelpController]\nhcX=%d\nhcY=%d\nhcW=%d\nhcH=%d\n' "$3" "$4" "$5" "$6" >"$app/RZV.ini"
    "$app/quillmarrow" 2>>"$run/stderr" &
    pid=$!
    pids+=($pid)
    # Below 1024 x 768 the program first warns of the display mode: OK.
    if ! main=$(wait_for_window '^Quillmarrow( - .*)?$' 60 "$pid"); then
        echo "help_window_test: ${width}x${height}: the window never showed" >&2
        failures=$((failures + 1))
        return 1
    fi
    if [ "$(xdotool getwindowname "$main")" = Quillmarrow ]; then
        xdotool windowactivate --sync "$main" key Return
        wait_for_window '^Quillmarrow - ' 60 "$pid" >/dev/null ||
            { echo "help_window_test: ${width}x${height}: the window never showed" >&2; failures=$((failures + 1)); return 1; }
    fi
    waitFor 15 window_gone '^Starting$' || true
    sleep 1
    # The main window by its document title (the first window named after
    # the program may have been another).
    main=$(xdotool search --onlyvisible --pid "$pid" --name '^Quillmarrow - ' 2>/dev/null | head -1)
}

# help_on <width> <height> <left> <top> <w> <h>: the place and size the
# settings keep.
help_on() {
    local width=$1 height=$2
    start_on "$@" || return
    # F1 over the canvas.
    xdotool mousemove $((width / 2)) $((height / 2)) sleep 0.2 click 1 sleep 0.3 key F1
    local help
    if ! help=$(wait_for_window '^Quillmarrow Help: ' 10 "$pid"); then
        echo "help_window_test: FAIL: ${width}x${height}: F1 opened no help window" >&2
        import -window root "$run/no-help.png"
        [ -z "$shots" ] || cp "$run/no-help.png" "$shots/no-help-${width}x${height}.png"
        failures=$((failures + 1))
        return
    fi
    sleep 1
    import -window root "$run/help.png"
    [ -z "$shots" ] || cp "$run/help.png" "$shots/help-${width}x${height}.png"
    local x y w h
    read -r x y w h <<<"$(frameOf "$help")"
    if [ "$x" -lt 0 ] || [ "$y" -lt 0 ] || [ $((x + w)) -gt "$width" ] || [ $((y + h)) -gt "$height" ]; then
        echo "help_window_test: FAIL: ${width}x${height}: the help window ${w}x${h}+${x}+${y} reaches off the screen" >&2
        failures=$((failures + 1))
    else
        echo "help_window_test: ok: ${width}x${height}: the help window ${w}x${h}+${x}+${y} lies on the screen"
    fi
    kill "$pid" 2>/dev/null || true
}

# The centre of a frame ("x y width height") in doubled pixels.
centreOf() { echo $((2 * $1 + $3)) $((2 * $2 + $4)); }
# Whether a window's frame stands centred over the main window's (a pixel
# either way for the halves).
centredOverMain() {
    local wx wy mx my
    read -r wx wy <<<"$(centreOf $(frameOf "$1"))"
    read -r mx my <<<"$(centreOf $(frameOf "$main"))"
    [ $((wx - mx)) -ge -2 ] && [ $((wx - mx)) -le 2 ] && [ $((wy - my)) -ge -2 ] && [ $((wy - my)) -le 2 ]
}
shot() {
    import -window root "$run/$1.png"
    [ -z "$shots" ] || cp "$run/$1.png" "$shots/$1.png"
}
# An item of a menu of the main window's menu bar: <menu x> <item y>,
# client coordinates.
menu() {
    local x y
    read -r x y <<<"$(window_origin "$main")"
    click_at $((x + $1)) $((y + 11))
    sleep 0.4
    click_at $((x + $1 + 30)) $((y + $2))
}

# The Decoration window shown (it takes the keys) and hidden: openbox then
# puts a new window at the screen's corner unless it is moved where the
# program wants it once it shows.
decorationShownAndHidden() {
    local x y
    read -r x y <<<"$(window_origin "$main")"
    click_at $((x + 500)) $((y + 600))
    xdotool key F4
    sleep 1
    xdotool key F4
    sleep 1
}

# The windows opened over the main window, and how they close: F1 and the
# help window's close box; File > Print Preview and its "Close".
openHelp() { xdotool key F1; }
closeHelp() {
    local x y w
    read -r x y w _ <<<"$(window_rect "$1")"
    click_at $((x + w - 10)) $((y - 10))
}
openPreview() { menu 19 239; }
closePreview() {
    local x y h
    read -r x y _ h <<<"$(window_rect "$1")"
    click_at $((x + 142)) $((y + h - 45))
}

# over_main: the windows opened over the main window, without settings.
over_main() {
    start_on 1280 1024 || return
    local c what name open close window colors x y w h
    # Each opened, measured and closed again.
    for c in "the help window (no place kept yet)|^Quillmarrow Help: |openHelp|closeHelp" \
        "Print Preview|^Print Preview\$|openPreview|closePreview"; do
        IFS='|' read -r what name open close <<<"$c"
        decorationShownAndHidden
        $open
        if ! window=$(wait_for_window "$name" 10); then
            echo "help_window_test: FAIL: $what: no window opened" >&2
            failures=$((failures + 1))
            continue
        fi
        sleep 1
        if centredOverMain "$window"; then
            echo "help_window_test: ok: $what opens centred over the main window ($(frameOf "$window"))"
        else
            echo "help_window_test: FAIL: $what opens at $(frameOf "$window"), not centred over the main window at $(frameOf "$main")" >&2
            shot "fail-not-centred-${open}"
            failures=$((failures + 1))
        fi
        $close "$window"
        sleep 1
    done
    # "Color And Texture" shown elsewhere; the main window moved near the
    # screen's right edge; the brush tool's "Color" swatch clicked: the
    # window comes beside the swatch, at its left as there is no room at its
    # right.
    menu 285 137
    if colors=$(wait_for_window '^Color And Texture$' 10); then
        xdotool windowmove "$colors" 300 300
        xdotool windowmove "$main" 980 0
        sleep 1
        read -r x y _ <<<"$(window_origin "$main")"
        click_at $((x + 154)) $((y + 56))
        sleep 0.7
        click_at $((x + 112)) $((y + 242))
        sleep 1
        read -r x y w h <<<"$(frameOf "$colors")"
        if [ "$x" -ge 0 ] && [ $((x + w)) -le 1280 ]; then
            echo "help_window_test: ok: \"Color And Texture\" from a swatch near the right edge lies on the screen (${w}x${h}+${x}+${y})"
        else
            echo "help_window_test: FAIL: \"Color And Texture\" from a swatch near the right edge stands at ${w}x${h}+${x}+${y}, off the screen" >&2
            shot fail-colors-off-screen
            failures=$((failures + 1))
        fi
    else
        echo "help_window_test: FAIL: View > Color and Texture showed no window" >&2
        failures=$((failures + 1))
    fi
    kill "$pid" 2>/dev/null || true
}

help_on 1280 1024 400 300 900 1000
help_on 800 600 100 100 760 640
over_main
[ "$failures" -eq 0 ]
