#!/usr/bin/env bash
# What is drawn over the picture and what the windows show of it, with real
# input (xdotool) under a window manager (openbox), from a program folder
# of its own:
#  - the marching ants of a magic-wand selection move, and stay on the
#    selected pixels after a paint filter ran;
#  - File > New 800 x 600, a rectangle clicked with the arrow tool: its edit
#    frame encloses it before any export, after File > Save Image File As
#    (a PNG) at 33 %, 100 % and 400 %, and after a print preview that
#    printed to a file; after an export a rubber band shows from the press;
#  - saved as a project: the print-to-file dialogs (the preview's and the
#    print dialog's file printer) start in its folder with its name; the
#    print dialog's print lands as the preview showed it, and the preview
#    shows the same after it; the preview writes no debug lines;
#  - a move dragged with the arrow tool, then Ctrl+Z: the transform page's
#    "Position" and the status bar's geometry show what they showed before
#    the drag; Ctrl+Y what they showed after it.
# Usage: overlays_test.sh path/to/quillmarrow [folder for screenshots]
# Exit 77 (skipped) without a display; a missing window manager fails.
set -euo pipefail
exe=$(readlink -f "$1")
shots=${2:-}
if [ -z "${DISPLAY:-}" ]; then
    echo "overlays_test: no display" >&2
    exit 77
fi
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/program_folder.sh"
source "$here/real_input.sh"
begin_test overlays_test

start_window_manager || { echo "overlays_test: no window manager (openbox, scripts/install-deps)" >&2; exit 1; }
make_program_folder "$exe" "$work"
# Started in the test's own folder: a print to a file that missed the
# project's folder would land here.
cd "$work"
start_program "$work/stderr" || { echo "overlays_test: the window never showed" >&2; exit 1; }
sleep 0.5
read -r _ _ _ mainH <<<"$(window_rect "$main")"
# The canvas window: the GL child window between the "Tool" palette and the
# "Object List".
canvasX=0 canvasY=0 canvasW=0 canvasH=0
for w in $(xdotool search --onlyvisible --pid "$pid" --name '^$' 2>/dev/null); do
    read -r x y width height <<<"$(window_rect "$w")"
    if [ "$width" -gt 200 ] && [ "$height" -gt 200 ] && [ "$width" -lt 1000 ]; then
        canvasX=$x canvasY=$y canvasW=$width canvasH=$height
    fi
done
[ "$canvasW" -gt 0 ] || { echo "overlays_test: no canvas window" >&2; exit 1; }
centreX=$((canvasX + canvasW / 2)) centreY=$((canvasY + canvasH / 2))

# "w h x y" (screen) of the pixels of a screenshot's region that match the
# colour (match) or that match none of the colours (other); "0 0 0 0" for none.
boxOf() { # <shot> <match|other> <w> <h> <x> <y> <colour>...
    local file=$1 mode=$2 w=$3 h=$4 x=$5 y=$6
    shift 6
    local args=(-fuzz 12%)
    for colour in "$@"; do args+=(-fill '#FF00FF' -opaque "$colour"); done
    args+=(-fuzz 0)
    if [ "$mode" = match ]; then
        args+=(-fill black +opaque '#FF00FF' -fill white -opaque '#FF00FF')
    else
        args+=(-fill white +opaque '#FF00FF' -fill black -opaque '#FF00FF')
    fi
    local box
    box=$(convert "$file" -crop "${w}x${h}+${x}+${y}" +repage "${args[@]}" -bordercolor black -border 1 \
        -format '%[fx:maxima > 0.5]:' -write info: -trim -format '%w %h %X %Y' info: 2>/dev/null | tr -d '+' | tr ':' ' ')
    read -r any bw bh bx by <<<"$box"
    if [ "$any" != 1 ]; then
        echo 0 0 0 0
    else
        echo "$bw" "$bh" $((x + bx - 1)) $((y + by - 1))
    fi
}
pixelColour() { # <shot> <x> <y>
    convert "$1" -crop "1x1+$2+$3" +repage -format '#%[hex:p{0,0}]' info: | cut -c1-7
}

# 1. The magic wand on the first picture's paint object: the ants march.
click_at $(button 2 1)
sleep 0.5
click_at "$centreX" "$centreY"
sleep 0.6
# The dashes come round every 8 steps of 100 ms: shots a varying while apart.
moving=0
canvas=${canvasW}x${canvasH}+${canvasX}+${canvasY}
shot 1-ants-a "$canvas"
for pause in 0.15 0.25 0.35; do
    sleep "$pause"
    shot 1-ants-b "$canvas"
    diff=$(compare -metric AE "$work/1-ants-a.png" "$work/1-ants-b.png" null: 2>&1 | cut -d' ' -f1 || true)
    [ "$diff" -gt "$moving" ] && moving=$diff
    mv "$work/1-ants-b.png" "$work/1-ants-a.png"
done
shot 1-wand-a
if [ "$moving" -gt 20 ]; then
    pass "the ants of a magic-wand selection march ($moving pixels moved)"
else
    fail "the ants of a magic-wand selection stand still ($moving pixels moved)"
fi
# The ants lie on the paint object's edge (the paper), also after a filter.
antsOnPaper() { # <shot> <what>
    read -r pw ph px py <<<"$(boxOf "$work/$1" match "$canvasW" "$canvasH" "$canvasX" "$canvasY" '#FFFFFF')"
    read -r aw ah ax ay <<<"$(boxOf "$work/$1" other "$canvasW" "$canvasH" "$canvasX" "$canvasY" '#FFFFFF' "$desk")"
    if [ "$aw" -gt 0 ] && [ $((ax - px)) -le 2 ] && [ $((px - ax)) -le 2 ] && [ $((ay - py)) -le 2 ] &&
        [ $((py - ay)) -le 2 ] && [ $((aw - pw)) -le 3 ] && [ $((pw - aw)) -le 3 ] && [ $((ah - ph)) -le 3 ] &&
        [ $((ph - ah)) -le 3 ]; then
        pass "$2: the ants ${aw}x${ah}+${ax}+${ay} run round the paper"
    else
        fail "$2: the ants ${aw}x${ah}+${ax}+${ay} are off the paper ${pw}x${ph}+${px}+${py}"
    fi
}
desk=$(pixelColour "$work/1-wand-a.png" $((canvasX + 4)) $((canvasY + 4)))
antsOnPaper 1-wand-a.png "the magic wand"
# Paint Filter > Mirror (no dialog) on the selected pixels.
menu 119 137
# The ants keep marching: the program idle is as settled as it gets.
wait_idle 10 || true
shot 1-mirror
antsOnPaper 1-mirror.png "after Paint Filter > Mirror"

# 2. File > New at 800 x 600 (the wand's picture not saved): its size
#    fields typed after a click.
menu 19 37
ask=$(wait_for_window '^Quillmarrow$' 5) || { echo "overlays_test: File > New asked nothing" >&2; exit 1; }
read -r X Y W H <<<"$(window_rect "$ask")"
# "No", the first of three buttons along the bottom.
click_at $((X + W / 6)) $((Y + H - 17))
setup=$(wait_for_window '^Project Setup$' 5) || { echo "overlays_test: File > New offered no Project Setup" >&2; exit 1; }
read -r X Y _ _ <<<"$(window_rect "$setup")"
click_at $((X + 176)) $((Y + 39))
sleep 0.3
xdotool type --delay 60 800
click_at $((X + 176)) $((Y + 76))
sleep 0.3
xdotool type --delay 60 600
sleep 0.3
click_at $((X + 89)) $((Y + 351))
sleep 1.5

# A rectangle in the middle of the view, clicked with the arrow tool.
click_at $(button 2 0)
sleep 0.4
pointer_to $((centreX - 20)) $((centreY - 15))
xdotool mousedown 1
sleep 0.1
pointer_to "$centreX" "$centreY"
sleep 0.1
pointer_to $((centreX + 20)) $((centreY + 15))
sleep 0.2
xdotool mouseup 1
sleep 0.5
click_at $(button 0 0)
sleep 0.4
click_at $((centreX + 12)) $((centreY + 8))
settledShot 2-selected "$canvas"
fill=$(pixelColour "$work/2-selected.png" $((centreX + 12)) $((centreY + 8)))

# The edit frame's pixels (neither paper nor the rectangle's colour) round
# the rectangle's: its handles a few pixels outside each edge, the rotation
# handle further out on the right.
frameOnObject() { # <shot> <what>
    local file=$work/$1
    read -r ow oh ox oy <<<"$(boxOf "$file" match $((canvasW - 24)) $((canvasH - 24)) "$canvasX" "$canvasY" "$fill")"
    if [ "$ow" -lt 6 ]; then
        fail "$2: no rectangle on the canvas"
        return
    fi
    # Looked for near the rectangle only (the selection's ants and the
    # paint object lie elsewhere); a frame drawn away from it leaves this
    # region or shows its rotation handle out of place. The rectangle's
    # soft edge, wide at 400 %, lies between its colour and the frame.
    local m=20 mr=44
    local rx=$((ox - m)) ry=$((oy - m)) rw=$((ow + m + mr)) rh=$((oh + 2 * m))
    read -r fw fh fx fy <<<"$(boxOf "$file" other "$rw" "$rh" "$rx" "$ry" '#FFFFFF' "$fill")"
    local left=$((ox - fx)) top=$((oy - fy)) bottom=$((fy + fh - oy - oh)) right=$((fx + fw - ox - ow))
    if [ "$fw" -gt 0 ] && [ "$left" -ge 0 ] && [ "$left" -le 16 ] && [ "$top" -ge 0 ] && [ "$top" -le 16 ] &&
        [ "$bottom" -ge 0 ] && [ "$bottom" -le 16 ] && [ "$right" -ge 12 ] && [ "$right" -le 40 ]; then
        pass "$2: the frame ${fw}x${fh}+${fx}+${fy} encloses the rectangle ${ow}x${oh}+${ox}+${oy}"
    else
        fail "$2: the frame ${fw}x${fh}+${fx}+${fy} is off the rectangle ${ow}x${oh}+${ox}+${oy}"
    fi
}
frameOnObject 2-selected.png "before the export"

# 3. File > Save Image File As..., a PNG; the rectangle clicked again.
# Return in a file dialog whose name field holds the typed name, until the
# file is there (a Return typed at once can go to the name's completion).
saveTyped() { # <file name>
    local try
    for try in 1 2 3; do
        sleep 0.3
        xdotool key Return
        timeout 4 bash -c "until [ -n \"\$(find '$work' -name '$1' -size +0)\" ]; do sleep 0.2; done" && return 0
    done
    return 1
}
exportImage() { # <file name>
    menu 19 189
    wait_for_window '^Select Image File$' 5 >/dev/null || { echo "overlays_test: no export dialog" >&2; exit 1; }
    sleep 0.5
    xdotool type --delay 40 "$1"
    saveTyped "$1" || { echo "overlays_test: the export wrote no $1" >&2; exit 1; }
    sleep 0.5
    # Near the rectangle's centre, which stays in the middle of the view at
    # every zoom (at 33 % it is 21 x 15 pixels).
    click_at $((centreX + 3)) $((centreY + 2))
}

# The paper's width on the screen.
paperWidth() { # <shot>
    read -r pw _ _ _ <<<"$(boxOf "$work/$1" match "$canvasW" "$canvasH" "$canvasX" "$canvasY" '#FFFFFF')"
    echo "$pw"
}
wheel() { # <button> <count>
    pointer_to "$centreX" "$centreY"
    for _ in $(seq "$2"); do
        xdotool click "$1"
        sleep 0.4
    done
    sleep 0.4
}
# A new view shows the picture anew: each zoom gets an export of its own.
# Out to 33 % (the paper 800 x 0.333 wide): one notch per zoom step below
# the one that fits the window; in to 100 % and 400 %.
fitted=$(paperWidth 2-selected.png)
notches=$(awk -v width="$fitted" 'BEGIN { n = 0; split("0.333 0.5 0.667", steps, " ");
    for (i in steps) if (steps[i] + 0 < width / 800 - 0.001) n++; print n }')
wheel 5 "$notches"
settledShot 4-zoomed-out "$canvas"
width=$(paperWidth 4-zoomed-out.png)
[ "$width" -ge 262 ] && [ "$width" -le 270 ] || fail "zoomed out, the paper is $width wide, not 266 (33 %)"
exportImage export-33.png
settledShot 4-at-33 "$canvas"
frameOnObject 4-at-33.png "after an export at 33 %"
# A rubber band dragged on the desk above the paper (the paint object
# covers the paper), while the button is held.
bandX=$((centreX + 60)) bandY=$((canvasY + 30))
pointer_to "$bandX" "$bandY"
xdotool mousedown 1
sleep 0.2
pointer_to $((bandX + 40)) $((bandY + 20))
sleep 0.2
pointer_to $((bandX + 80)) $((bandY + 40))
wait_idle 10 || true
shot 4-band
xdotool mouseup 1
sleep 0.4
dark=$(convert "$work/4-band.png" -crop "60x1+$((bandX + 10))+$bandY" +repage -threshold 50% \
    -format '%[fx:round((1 - mean) * w)]' info:)
if [ "$dark" -ge 15 ]; then
    pass "after the export the rubber band starts at the press ($dark dark pixels on its edge)"
else
    fail "after the export no rubber band at the press ($dark dark pixels where its edge should be)"
fi
wheel 4 3
exportImage export-100.png
settledShot 4-at-100 "$canvas"
frameOnObject 4-at-100.png "after an export at 100 %"
wheel 4 3
exportImage export-400.png
settledShot 4-at-400 "$canvas"
frameOnObject 4-at-400.png "after an export at 400 %"

# 4. The picture saved as a project in a folder of its own. File > Print
#    Preview at Size 380, printed to a file from it (the file dialog starts
#    in the project's folder with its name: Return takes it), closed. File >
#    Print... through the print dialog's file printer, which offers the same
#    file: the picture comes out at 380 % of 600 pixels per inch (158), as
#    the preview showed it, and the preview afterwards shows it where it did
#    before.
#    Opening the preview writes no debug lines.
mkdir -p "$work/project"
menu 19 112
wait_for_window '^Save As$' 5 >/dev/null || { echo "overlays_test: no Save As dialog" >&2; exit 1; }
sleep 0.5
# The name field holds the picture's name: replaced whole.
xdotool key ctrl+a
xdotool type --delay 40 "$work/project/poster.qmw"
saveTyped poster.qmw || { echo "overlays_test: Save As wrote no project" >&2; exit 1; }
sleep 0.5
# The preview opened and its Size set to 380; the rectangle's place on the
# page as fractions of the page's width ("left top width height", in
# thousandths) in $placed; the preview's client area in X Y W H.
previewAt380() { # <shot>
    menu 19 239
    preview=$(wait_for_window '^Print Preview$' 5) || { echo "overlays_test: no print preview" >&2; exit 1; }
    read -r X Y W H <<<"$(steady 10 window_rect "$preview")"
    click_at $((X + 265)) $((Y + H - 45))
    xdotool key ctrl+a
    xdotool type --delay 40 380
    xdotool key Return
    settledShot "$1" "${W}x$((H - 80))+$X+$Y"
    local pw ph px py rw rh rx ry
    read -r pw ph px py <<<"$(boxOf "$work/$1.png" match "$W" $((H - 80)) "$X" "$Y" '#FFFFFF')"
    read -r rw rh rx ry <<<"$(boxOf "$work/$1.png" match "$pw" "$ph" "$px" "$py" "$fill")"
    if [ "$pw" -lt 100 ] || [ "$rw" -eq 0 ]; then
        placed="0 0 0 0"
    else
        placed="$(((rx - px) * 1000 / pw)) $(((ry - py) * 1000 / pw)) $((rw * 1000 / pw)) $((rh * 1000 / pw))"
    fi
}
closePreview() {
    click_at $((X + 142)) $((Y + H - 45))
    sleep 0.8
}
previewAt380 5-preview
read -r l0 t0 w0 h0 <<<"$placed"
[ "$w0" -gt 0 ] || fail "the print preview at 380 % shows no rectangle on its page"
click_at $((X + 485)) $((Y + H - 45))
wait_for_window '^Print to File$' 5 >/dev/null || { echo "overlays_test: no Print to File dialog" >&2; exit 1; }
sleep 0.5
if saveTyped poster.pdf && [ -s "$work/project/poster.pdf" ]; then
    pass "the preview's Print to File starts in the project's folder, with its name"
else
    fail "the preview's Print to File offered no file in the project's folder ($(find "$work" -name '*.pdf'))"
    shot fail-print-to-file
    xdotool key Escape
fi
rm -f "$work/project/poster.pdf"
closePreview
# File > Print..., the file printer (the dialog's only printer), Print.
menu 19 214
dialog=$(wait_for_window '^Print$' 10) || { echo "overlays_test: no print dialog" >&2; exit 1; }
sleep 1
read -r DX DY DW DH <<<"$(window_rect "$dialog")"
click_at $((DX + 83)) $((DY + 87))
sleep 0.5
shot 5-print-dialog
click_at $((DX + DW - 59)) $((DY + DH - 34))
if timeout 15 bash -c "until [ -s '$work/project/poster.pdf' ]; do sleep 0.2; done"; then
    sleep 1
    ppi=$(pdfimages -list "$work/project/poster.pdf" | awk '$1 == 1 && $3 == "image" { print $13 "x" $14; exit }')
    if [ "$ppi" = 158x158 ]; then
        pass "the print dialog's print lands in the project's folder at 380 % of 600 pixels per inch"
    else
        fail "the print dialog's print has the picture at $ppi pixels per inch, not at 158 (380 % of 600) as the preview shows it"
    fi
else
    fail "the print dialog's file printer did not offer the project's folder and name ($(find "$work" -name '*.pdf'))"
    shot fail-print-dialog
    xdotool key Escape
fi
previewAt380 5-preview-after-print
read -r l1 t1 w1 h1 <<<"$placed"
near() { [ $(($1 - $2)) -le 10 ] && [ $(($2 - $1)) -le 10 ]; }
if near "$l1" "$l0" && near "$t1" "$t0" && near "$w1" "$w0" && near "$h1" "$h0"; then
    pass "after a print through the print dialog the preview shows the page as before ($l1 $t1 $w1 $h1)"
else
    fail "after a print through the print dialog the preview shows the rectangle at $l1 $t1 $w1 $h1, before at $l0 $t0 $w0 $h0 (thousandths of the page's width)"
fi
closePreview
debugLines=$(grep -c 'ClientToScreen' "$work/stderr" || true)
[ "$debugLines" -eq 0 ] || fail "opening the print preview wrote $debugLines debug lines (\"ClientToScreen cannot work ...\")"
click_at $((centreX + 12)) $((centreY + 8))
settledShot 5-printed "$canvas"
frameOnObject 5-printed.png "after a print preview and a print at 400 %"

# 5. A move dragged with the arrow tool, then Ctrl+Z and Ctrl+Y: the
#    "Position" fields and the status bar's text pane.
positionField=118x18+$((mainX + 58))+$((mainY + 131))
statusPane=400x20+$((mainX + 2))+$((mainY + mainH - 22))
# The pixels' signatures of both regions, in one read of the shot.
signatures() { # <shot>
    convert "$work/$1" \( +clone -crop "$positionField" +repage -format '%# ' -write info: +delete \) \
        -crop "$statusPane" +repage -format '%#' info:
}
# Both regions and the canvas, once they have settled, shot.
settledSignatures() { # <shot>
    steady 10 bash -c "import -window root '$work/settling.png' && convert '$work/settling.png' \
        \( +clone -crop '$positionField' +repage -format '%# ' -write info: +delete \) \
        \( +clone -crop '$statusPane' +repage -format '%# ' -write info: +delete \) \
        -crop '${canvasW}x${canvasH}+${canvasX}+${canvasY}' +repage -format '%#' info:" >/dev/null || true
    shot "$1"
}
settledSignatures 6-before
pointer_to $((centreX + 30)) $((centreY + 20))
xdotool mousedown 1
for i in 1 2 3 4 5; do
    pointer_to $((centreX + 30 + i * 10)) $((centreY + 20 + i * 6))
    sleep 0.05
done
sleep 0.2
xdotool mouseup 1
settledSignatures 6-moved
xdotool key ctrl+z
settledSignatures 6-undone
xdotool key ctrl+y
settledSignatures 6-redone
read -r beforePosition beforeStatus <<<"$(signatures 6-before.png)"
read -r movedPosition movedStatus <<<"$(signatures 6-moved.png)"
read -r undonePosition undoneStatus <<<"$(signatures 6-undone.png)"
read -r redonePosition redoneStatus <<<"$(signatures 6-redone.png)"
for display in Position Status; do
    before=before$display moved=moved$display undone=undone$display redone=redone$display
    [ "$display" = Position ] && what="the transform page's Position" || what="the status bar's geometry"
    if [ "${!before}" = "${!moved}" ]; then
        fail "$what: the drag changed nothing it shows"
    elif [ "${!undone}" != "${!before}" ]; then
        fail "$what: after Ctrl+Z it does not show what it showed before the drag"
    elif [ "${!redone}" != "${!moved}" ]; then
        fail "$what: after Ctrl+Y it does not show what it showed after the drag"
    else
        pass "$what follows the drag, Ctrl+Z and Ctrl+Y"
    fi
done

kill -9 "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=
if [ "$failures" -ne 0 ]; then
    echo "overlays_test: $failures check(s) failed" >&2
    exit 1
fi
echo "overlays_test: every check passed"
