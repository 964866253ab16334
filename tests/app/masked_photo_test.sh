#!/usr/bin/env bash
# A masked photo painted, exported, saved and reopened with real input
# (xdotool) under a window manager (openbox), from a program folder of its
# own: a 1600 x 1200 photo opened with File > Open Image File, an object mask
# of four nodes at (400,300), (1200,300), (1200,900), (400,900) drawn with
# the mask tool (a double click ends it), "Softness" 60, and a brush stroke
# along y 600 from x 150 to 800, across the mask's left edge. Then:
#  - the canvas, with the brush still current, shows the stroke faded out
#    past the mask's edge, as the photo under it;
#  - File > Save Image File As "J.png" shows it so too (white outside);
#  - Ctrl+S, File > Open of the same project, "K.png": the same bytes as J;
#  - one more stroke inside the mask on the reopened photo, "L.png": the
#    first stroke still fades outside the mask.
# Usage: masked_photo_test.sh path/to/quillmarrow [folder for screenshots]
# Exit 77 (skipped) without a display.
set -euo pipefail
exe=$(readlink -f "$1")
shots=${2:-}
if [ -z "${DISPLAY:-}" ]; then
    echo "masked_photo_test: no display" >&2
    exit 77
fi
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/program_folder.sh"
source "$here/real_input.sh"
begin_test masked_photo_test

make_program_folder "$exe" "$work"
# A photo: every pixel opaque, neighbours different.
convert -size 1600x1200 -seed 7 plasma:fractal -depth 8 -alpha off "$work/photo.png"
start_window_manager || { echo "masked_photo_test: no window manager (openbox, scripts/install-deps)" >&2; exit 1; }
start_program "$work/stderr" || { echo "masked_photo_test: the window never showed" >&2; exit 1; }
read -r mainX mainY <<<"$(window_origin "$main")"

# A menu item that opens a dialog.
menuDialog() { # <menu x> <item y> <dialog name regex>
    menuShowing "$@" || { echo "masked_photo_test: no dialog $3" >&2; exit 1; }
}
exportImage() { # <file>
    menuDialog 19 188 '^Select Image File$'
    chooseFile '^Select Image File$' "$1" || { echo "masked_photo_test: the file dialog did not take the path" >&2; exit 1; }
    timeout 15 bash -c "until [ -s '$1' ]; do sleep 0.2; done" || { echo "masked_photo_test: no $1" >&2; exit 1; }
    sleep 0.5
}
# The colour of a pixel of a picture file: "r,g,b".
colourAt() { # <file> <x> <y>
    convert "$1" -format "%[fx:round(255*u.p{$2,$3}.r)],%[fx:round(255*u.p{$2,$3}.g)],%[fx:round(255*u.p{$2,$3}.b)]" info:
}
nearWhite() { # <r,g,b>
    local r g b
    IFS=, read -r r g b <<<"$1"
    [ "$r" -ge 250 ] && [ "$g" -ge 250 ] && [ "$b" -ge 250 ]
}

# --- the photo, where the view shows it ---------------------------------------
menuDialog 19 138 '^Image File$'
chooseFile '^Image File$' "$work/photo.png" || { echo "masked_photo_test: the file dialog did not take the path" >&2; exit 1; }
timeout 15 bash -c "until xdotool search --onlyvisible --name '^Quillmarrow - photo.png' >/dev/null 2>&1; do sleep 0.2; done" ||
    { echo "masked_photo_test: the photo did not open" >&2; exit 1; }
sleep 1
shot 1-photo
# The photo's box on the screen: the canvas window's grey trimmed off a
# column, then a row, that miss the selection handles at the sides' middles.
trimmed() { # <shot> <width> <height> <x> <y> (screen): "width height x y" of what is not grey
    convert "$1" -crop "$2x$3+$4+$5" +repage -bordercolor '#A8A8A8' -border 1 -fuzz 3% -trim \
        -format '%w %h %X %Y' info:
}
read -r _ boxH _ boxY <<<"$(trimmed "$work/1-photo.png" 8 680 $((mainX + 340)) $((mainY + 40)))"
boxY=$((boxY + mainY + 40 - 1))
read -r boxW _ boxX _ <<<"$(trimmed "$work/1-photo.png" 524 8 $((mainX + 235)) $((boxY + boxH / 4)))"
boxX=$((boxX + mainX + 235 - 1))
if [ "$boxW" -lt 300 ] || [ $((boxW * 3)) -lt $((boxH * 4 - 12)) ] || [ $((boxW * 3)) -gt $((boxH * 4 + 12)) ]; then
    echo "masked_photo_test: no 4:3 photo on the canvas (${boxW}x${boxH})" >&2
    exit 1
fi
# Picture pixels to the screen.
screenAt() { echo $((boxX + $1 * boxW / 1600)) $((boxY + $2 * boxH / 1200)); }

# --- the mask, Softness 60, the stroke ---------------------------------------------
tool 3 2
for node in "400 300" "1200 300" "1200 900"; do
    pointer_to $(screenAt $node)
    xdotool click 1
    sleep 0.4
done
pointer_to $(screenAt 400 900)
xdotool click --repeat 2 --delay 80 1
sleep 0.8
click 87 140
xdotool key ctrl+a
xdotool type --delay 20 60
xdotool key Return
sleep 0.8
tool 5 0
pointer_to $(screenAt 150 600)
xdotool mousedown 1
for x in $(seq 200 50 800); do
    pointer_to $(screenAt "$x" 600)
    sleep 0.05
done
xdotool mouseup 1
sleep 1
shot 2-stroke
read -r sx sy <<<"$(screenAt 200 600)"
canvasOutside=$(colourAt "$work/2-stroke.png" "$sx" "$sy")
read -r sx sy <<<"$(screenAt 700 600)"
canvasInside=$(colourAt "$work/2-stroke.png" "$sx" "$sy")
if nearWhite "$canvasOutside" && ! nearWhite "$canvasInside"; then
    pass "the canvas: the stroke outside the mask fades as the photo ($canvasOutside)"
else
    fail "the canvas, the brush current: the stroke outside the mask $canvasOutside, inside $canvasInside"
fi

# --- exported, saved, reopened, exported again -------------------------------------
exportImage "$work/J.png"
jOutside=$(colourAt "$work/J.png" 200 600)
jCorner=$(colourAt "$work/J.png" 200 200)
jInside=$(colourAt "$work/J.png" 700 600)
if nearWhite "$jOutside" && nearWhite "$jCorner" && ! nearWhite "$jInside"; then
    pass "J.png: the photo and the stroke through the mask"
else
    fail "J.png: outside the mask $jOutside (stroke) and $jCorner (photo), inside $jInside"
fi
xdotool key ctrl+s
chooseFile '^Save As$' "$work/photo.qmw" || { echo "masked_photo_test: the file dialog did not take the path" >&2; exit 1; }
timeout 15 bash -c "until [ -s '$work/photo.qmw' ]; do sleep 0.2; done" || { echo "masked_photo_test: no project saved" >&2; exit 1; }
sleep 0.5
xdotool key ctrl+o
chooseFile '^Open$' "$work/photo.qmw" || { echo "masked_photo_test: the file dialog did not take the path" >&2; exit 1; }
sleep 1.5
shot 3-reopened
exportImage "$work/K.png"
if cmp -s "$work/J.png" "$work/K.png"; then
    pass "K.png after the save and reopen is J.png, byte for byte"
else
    fail "K.png after the save and reopen differs from J.png in $(compare -metric AE "$work/J.png" "$work/K.png" null: 2>&1) pixels"
fi

# One more stroke inside the mask on the reopened photo.
click $((boxX - mainX + boxW / 2)) $((boxY - mainY + boxH / 2))
tool 5 0
pointer_to $(screenAt 900 450)
xdotool mousedown 1
pointer_to $(screenAt 1000 450)
sleep 0.05
pointer_to $(screenAt 1100 450)
xdotool mouseup 1
sleep 1
exportImage "$work/L.png"
lOutside=$(colourAt "$work/L.png" 200 600)
lSecond=$(colourAt "$work/L.png" 1000 450)
kSecond=$(colourAt "$work/K.png" 1000 450)
if nearWhite "$lOutside" && [ "$lSecond" != "$kSecond" ]; then
    pass "L.png: a second stroke shows, the first still fades outside the mask"
else
    fail "L.png: the first stroke outside the mask $lOutside, the second $lSecond (before it $kSecond)"
fi
shot 4-second-stroke

if [ "$failures" -ne 0 ]; then
    echo "masked_photo_test: $failures check(s) failed" >&2
    exit 1
fi
echo "masked_photo_test: passed"
