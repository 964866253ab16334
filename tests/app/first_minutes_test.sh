#!/usr/bin/env bash
# A painter's first minutes in the program, with real input (xdotool) on the
# test display, from a program folder of its own:
#  - at a first start the canvas is centred in the canvas window;
#  - with the focus left in the brush panel's "Size" field, Ctrl+N still
#    reaches the menu (File > New offers "Project Setup");
#  - File > New at 800 x 600 (the size fields typed after a click) shows the
#    new picture whole and centred;
#  - zoomed to 200 %, a rectangle drag shows its rubber band while the
#    button is held (the zoomed view repaints during the drag).
# Usage: first_minutes_test.sh path/to/quillmarrow [folder for screenshots]
# Exit 77 (skipped) without a display.
set -euo pipefail
exe=$(readlink -f "$1")
shots=${2:-}
if [ -z "${DISPLAY:-}" ]; then
    echo "first_minutes_test: no display" >&2
    exit 77
fi
source "$(dirname "${BASH_SOURCE[0]}")/program_folder.sh"
source "$(dirname "${BASH_SOURCE[0]}")/real_input.sh"
begin_test first_minutes_test
make_program_folder "$exe" "$work"

"$app/quillmarrow" 2>>"$work/stderr" &
pid=$!
wait_for_window '^Quillmarrow( - .*)?$' 60 "$pid" >/dev/null ||
    { echo "first_minutes_test: the window never showed" >&2; exit 1; }
waitFor 15 window_gone '^Starting$' || true
sleep 1
main=$(find_window '^Quillmarrow( - .*)?$')
read -r mainX mainY <<<"$(window_origin "$main")"
# The canvas window: the GL child window of the frame, between the docked
# "Tool" palette and the "Object List".
canvasW=0 canvasH=0
for w in $(xdotool search --onlyvisible --pid "$pid" --name '^$' 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    if [ "$WIDTH" -gt 200 ] && [ "$HEIGHT" -gt 200 ] && [ "$WIDTH" -lt 1000 ]; then
        canvasW=$WIDTH canvasH=$HEIGHT
    fi
done
[ "$canvasW" -gt 0 ] || { echo "first_minutes_test: no canvas window" >&2; exit 1; }
# Its left edge lies past the palette (216 pixels and the sash), its top
# under the menu bar.
canvasX=$((mainX + 232)) canvasY=$((mainY + 26))
# The box of the white picture inside the canvas window (wxh+x+y, relative
# to the canvas window), the grey desk around it.
pictureBox() {
    convert "$work/$1" -crop "${canvasW}x${canvasH}+${canvasX}+${canvasY}" +repage \
        -fill black +opaque '#FFFFFF' -trim -format '%w %h %X %Y' info: | tr -d '+'
}
# Margins left/right and top/bottom agree within a few pixels.
expectCentred() { # <shot> <what>
    read -r w h x y <<<"$(pictureBox "$1")"
    local right=$((canvasW - x - w)) bottom=$((canvasH - y - h))
    if [ $((x - right)) -gt 3 ] || [ $((right - x)) -gt 3 ] || [ $((y - bottom)) -gt 3 ] || [ $((bottom - y)) -gt 3 ]; then
        fail "$2: the picture ${w}x${h} lies at $x,$y (margins right $right, bottom $bottom): not centred"
    else
        pass "$2: ${w}x${h} centred"
    fi
    pictureW=$w pictureH=$h
}

# 1. A first start: the 256 x 256 canvas in the middle of the view.
shot 1-start
expectCentred 1-start.png "first start"

# 2. The brush tool's panel, a click in its "Size" field, then Ctrl+N.
xdotool mousemove --sync $(button 5 0) click 1
sleep 0.8
xdotool mousemove --sync $(at 167 286) click 1
sleep 0.4
xdotool key ctrl+n
if wait_for_window '^Project Setup$' 5 >/dev/null; then
    pass "Ctrl+N with the focus in the brush panel opens File > New"
else
    fail "Ctrl+N with the focus in the brush panel did nothing"
    # The rest of the checks go on from the canvas, where the keys work.
    xdotool mousemove --sync $((canvasX + 10)) $((canvasY + 10)) click 1
    sleep 0.5
    xdotool key ctrl+n
    wait_for_window '^Project Setup$' 5 >/dev/null ||
        { echo "first_minutes_test: File > New never offered Project Setup" >&2; exit 1; }
fi

# 3. 800 x 600: a click in each size field and the number typed.
setup=$(xdotool search --onlyvisible --name '^Project Setup$' | head -1)
eval "$(xdotool getwindowgeometry --shell "$setup")"
xdotool mousemove --sync $((X + 176)) $((Y + 39)) click 1
sleep 0.3
xdotool type --delay 80 800
xdotool mousemove --sync $((X + 176)) $((Y + 76)) click 1
sleep 0.3
xdotool type --delay 80 600
sleep 0.3
xdotool mousemove --sync $((X + 89)) $((Y + 351)) click 1
sleep 1.5
shot 3-new-800x600
expectCentred 3-new-800x600.png "File > New 800 x 600"
# The whole picture shows, in its own proportions.
if [ $((pictureW * 600)) -lt $((pictureH * 800 - 2 * 800)) ] || [ $((pictureW * 600)) -gt $((pictureH * 800 + 2 * 800)) ]; then
    fail "File > New 800 x 600: the view shows ${pictureW}x${pictureH}, not the whole picture"
fi

# 4. Zoomed in three steps (to 200 %), the rectangle tool's drag.
xdotool mousemove --sync $((canvasX + canvasW / 2)) $((canvasY + canvasH / 2))
for _ in 1 2 3; do
    xdotool click 4
    sleep 0.5
done
xdotool mousemove --sync $(button 2 0) click 1
sleep 0.5
fromX=$((canvasX + 150)) fromY=$((canvasY + 200))
xdotool mousemove --sync $fromX $fromY mousedown 1
sleep 0.2
xdotool mousemove --sync $((fromX + 60)) $((fromY + 40))
sleep 0.2
xdotool mousemove --sync $((fromX + 120)) $((fromY + 80))
sleep 1
shot 4-band-at-200
xdotool mouseup 1
sleep 0.5
# The band's top edge: a dotted line inverting the white picture, so dark
# pixels along the row from the press to the pointer.
dark=$(convert "$work/4-band-at-200.png" -crop "100x1+$((fromX + 10))+$fromY" +repage -threshold 50% \
    -format '%[fx:round((1 - mean) * w)]' info:)
if [ "$dark" -ge 20 ]; then
    pass "the rubber band shows at 200 % ($dark dark pixels on its edge)"
else
    fail "no rubber band at 200 % ($dark dark pixels where its edge should be)"
fi

kill -9 "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=
if [ "$failures" -ne 0 ]; then
    echo "first_minutes_test: $failures check(s) failed" >&2
    exit 1
fi
echo "first_minutes_test: every check passed"
