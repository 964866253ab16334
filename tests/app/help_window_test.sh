#!/usr/bin/env bash
# The help window opens wholly inside the screen: the program from a
# program folder of its own on a screen of each size (1280 x 1024 and
# 800 x 600, each its own virtual display) under a window manager
# (openbox), F1 pressed over the canvas, and the help window's frame
# measured (the window manager's own frame included: xdotool's window
# geometry puts the window lower than it is). Its settings keep a place
# and size from a larger screen, reaching past this one. At 800 x 600 the
# display warning comes first and is answered.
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

# help_on <width> <height> <left> <top> <w> <h>: the place and size the
# settings keep.
help_on() {
    local width=$1 height=$2 run=$work/$1x$2
    mkdir -p "$run"
    # A display of its own, at this size.
    exec 3>"$run/display"
    Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp >"$run/xvfb.log" 2>&1 &
    pids+=($!)
    exec 3>&-
    timeout 10 bash -c "until [ -s '$run/display' ]; do sleep 0.1; done"
    export DISPLAY=:$(head -1 "$run/display")
    openbox --sm-disable >"$run/openbox.log" 2>&1 &
    pids+=($!)
    if ! waitFor 20 window_manager_runs; then
        echo "help_window_test: FAIL: ${width}x${height}: openbox did not start" >&2
        failures=$((failures + 1))
        return
    fi

    make_program_folder "$exe" "$run"
    cp -r "$(dirname "$exe")/Help" "$app/"
    printf '[wxWindows/wxHtmlHelpController]\nhcX=%d\nhcY=%d\nhcW=%d\nhcH=%d\n' "$3" "$4" "$5" "$6" >"$app/RZV.ini"
    "$app/quillmarrow" 2>>"$run/stderr" &
    local pid=$!
    pids+=($pid)
    # Below 1024 x 768 the program first warns of the display mode: OK.
    local main
    if ! main=$(wait_for_window '^Quillmarrow( - .*)?$' 60 "$pid"); then
        echo "help_window_test: ${width}x${height}: the window never showed" >&2
        failures=$((failures + 1))
        return
    fi
    if [ "$(xdotool getwindowname "$main")" = Quillmarrow ]; then
        xdotool windowactivate --sync "$main" key Return
        wait_for_window '^Quillmarrow - ' 60 "$pid" >/dev/null ||
            { echo "help_window_test: ${width}x${height}: the window never showed" >&2; failures=$((failures + 1)); return; }
    fi
    waitFor 15 window_gone '^Starting$' || true
    sleep 1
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

help_on 1280 1024 400 300 900 1000
help_on 800 600 100 100 760 640
[ "$failures" -eq 0 ]
