#!/usr/bin/env bash
# Keys and focus where the user is, with real input (xdotool) under a window
# manager (openbox), from a program folder of its own:
#  - at the first start, before any click into the main window, F1 shows
#    the help book;
#  - one table of cases "focus in window W (field F), key K -> what changes":
#    the menus' keys act from the canvas, the docked "Tool" palette and
#    "Object List", and the "Decoration" (its favourite styles too), "Color
#    And Texture" and "Brush Style" windows; the editing keys of a number or
#    text field (Ctrl+A, C, X, V, Delete, Backspace, Home, End, arrows)
#    stay in the field and never reach the picture; Ctrl+Z and Ctrl+Y in a
#    field take back what was typed there, and with nothing typed undo and
#    redo the picture; a value typed without Return is committed, once, by
#    the next thing the user does: a click on the canvas, on the Object
#    List, on the palette, on a menu, a function key;
#  - in the text tool's "Text" box every keystroke is a step: Ctrl+Z undoes
#    them one by one, and the next key types into the text as undone;
#  - the function keys act at once after an image export, an import, a
#    filter without its dialog and one with it;
#  - Shift+I reverses the selection area, as the Edit menu says;
#  - Shift+double-click on an object switches between the arrow and the mask
#    tool and selects no other object; the next drag moves that one alone;
#  - the erase tool's size typed between strokes (with and without Ctrl+A)
#    records nothing: five strokes are undone by five Ctrl+Z; a size typed
#    without Return paints the very next stroke;
#  - a value typed without Return is in the file Ctrl+S writes, and closing
#    the main window asks whether to save it;
#  - when the window or pane holding the focus goes (a function key, the
#    View menu, a close box, a filter's end, Print Preview, the help
#    window, Esc on the capture's overlay), the function keys act at once;
#  - one selection: a hidden paint object's area neither shows nor takes
#    the arrow keys from the selected object; an imported image is the only
#    object selected and Rotate turns it; a paste selects just its copies;
#    the status bar's size right after a Decoration window edit and each key
#    typed into the text page; empty transform fields once the selected
#    object is deleted and after File > Open and File > New; the brush's
#    swatch at each value typed and Return.
# The Object List tells what changed: its rows (one eye icon each) and the
# selected ones (a red name).
# Usage: keys_and_focus_test.sh path/to/quillmarrow [folder for screenshots]
# Exit 77 (skipped) without a display.
set -euo pipefail
exe=$(readlink -f "$1")
shots=${2:-}
if [ -z "${DISPLAY:-}" ]; then
    echo "keys_and_focus_test: no display" >&2
    exit 77
fi
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/program_folder.sh"
source "$here/real_input.sh"
begin_test keys_and_focus_test

make_program_folder "$exe" "$work"
cp -r "$(dirname "$exe")/Help" "$app/"
start_window_manager || { echo "keys_and_focus_test: no window manager (openbox, scripts/install-deps)" >&2; exit 1; }
start_program "$work/stderr" || { echo "keys_and_focus_test: the window never showed" >&2; exit 1; }

# --- where things are ------------------------------------------------------
# Points, clicks, strokes, the palette, the menus, shots and the state of the
# picture (rows red checksum): tests/app/real_input.sh.
decorationShown() { find_window '^Decoration$' >/dev/null; }

# --- the first start ---------------------------------------------------------
# The splash gone, no click into the main window yet: F1 shows the help book
# (the keys are the canvas's from the start).
xdotool key F1
if waitFor 10 find_window '^Quillmarrow Help: ' >/dev/null; then
    pass "F1 at the first start, before any click: the help window"
    shot 1-first-start-help
    # Closed by the close button at its frame's top right corner.
    help=$(find_window '^Quillmarrow Help: ')
    read -r x y w _ <<<"$(window_rect "$help")"
    click_at $((x + w - 10)) $((y - 10))
    waitFor 5 bash -c "! xwininfo -id $help 2>/dev/null | grep -q IsViewable" ||
        { echo "keys_and_focus_test: the help window did not close" >&2; exit 1; }
else
    fail "F1 at the first start, before any click: no help window"
    shot fail-first-start-f1
fi

# --- the picture and the windows -------------------------------------------
# A rectangle R on the 256 x 256 paint object; R selected, the arrow tool.
tool 2 0
stroke 400 280 460 340
tool 0 0
click 430 310
# The tool windows, out of the canvas's and the Object List's way: the
# Decoration window under the picture, the others at the screen's right.
xdotool key F4
xdotool key F3
menu 285 137
for name in Decoration "Brush Style" "Color And Texture"; do
    waitFor 10 find_window "^$name\$" >/dev/null || { echo "keys_and_focus_test: no \"$name\" window" >&2; exit 1; }
done
decoration=$(find_window '^Decoration$')
brushStyle=$(find_window '^Brush Style$')
colors=$(find_window '^Color And Texture$')
xdotool windowmove "$decoration" 420 560
xdotool windowmove "$brushStyle" 1085 20
xdotool windowmove "$colors" 1030 400
read -r rowsAll redOne _ <<<"$(steady 10 state)"
shot 1-windows
if [ "$rowsAll" -ne 2 ] || [ "$redOne" -lt 20 ]; then
    echo "keys_and_focus_test: expected the paint object and R, R selected (rows $rowsAll, red $redOne)" >&2
    exit 1
fi
# R on the clipboard: a paste that reached the picture would show.
click 430 310
xdotool key ctrl+c

# --- the table ---------------------------------------------------------------
# Where the focus goes (a click): "window:x,y" with the point relative to the
# window's client area.
declare -A place=(
    [canvas]="main:430,310"                 # R, already selected: the click changes nothing
    [palette]="main:14,56"                  # the arrow tool's button
    [rotate]="main:85,212"                  # the transform page's "Rotate:" field
    [objectList]="main:850,500"             # the Object List's empty rows
    [decoration]="decoration:80,60"         # its list of decorations
    [favourites]="decoration:230,420"       # the favourite styles under it
    [colors]="colors:38,383"                # the "Color" tab
    [colorRed]="colors:225,174"             # the red channel's field
    [brushStyle]="brushStyle:80,150"        # the brush list
    [positionX]="main:85,140"               # the transform page's "Position" x field
    [rowR]="main:800,81"                    # R's row in the Object List (its name)
    [fileMenu]="main:19,11"                 # the File menu's title
    [textBox]="main:90,190"                 # the text tool's "Text"
)
focusOn() {
    local w=${place[$1]%%:*} xy=${place[$1]#*:}
    local window=
    case $w in
    decoration) window=$decoration ;;
    colors) window=$colors ;;
    brushStyle) window=$brushStyle ;;
    esac
    click "${xy%,*}" "${xy#*,}" ${window:+"$window"}
}
# Each case: where the focus is ("here": where the case before left it),
# the keys (xdotool names, ";" between presses; "@place" a click there),
# what must happen:
#   undone / redone: the last new paint object goes / comes back (the rows);
#   kept: nothing of the picture changes (rows, selection, pixels);
#   typed: the picture changes, the rows and the selection do not;
#   undone-typed: the picture is back as it was before the last case with a
#   "typed" (one Ctrl+Z takes a committed value back whole);
#   begun: the picture is as when the case began; again: as after the
#   case's first change.
# Undo cases start with one more row than the picture had (F12 made an empty
# paint object), redo cases after the undo before them.
cases=(
    "rotate|ctrl+a;ctrl+v;ctrl+x;ctrl+z|kept"
    "rotate|Delete;BackSpace;Home;End;Left;Right;shift+i;shift+c;ctrl+z|kept"
    "rotate|ctrl+a;4;5;Return|typed"
    "canvas|ctrl+z|undone-typed"
    # Ctrl+Y takes the typing back too: Tab has nothing left to commit.
    "rotate|ctrl+a;3;0;ctrl+y;Tab|kept"
    # Committed with Return, the focus on in the next field: Ctrl+Z is the
    # picture's.
    "positionX|ctrl+a;6;0;Return|typed"
    "here|Tab;ctrl+z|kept;undone-typed"
    # Typed without Return: the next click, menu or function key commits
    # it before it acts (a click on R re-selects R and refills the page).
    "rotate|ctrl+a;3;0;@canvas|typed"
    "canvas|ctrl+z|undone-typed"
    "rotate|ctrl+a;3;0;@rowR|typed"
    "canvas|ctrl+z|undone-typed"
    "rotate|ctrl+a;3;0;@palette|typed"
    "canvas|ctrl+z|undone-typed"
    "rotate|ctrl+a;3;0;@fileMenu;Escape|typed"
    "canvas|ctrl+z|undone-typed"
    "rotate|ctrl+a;3;0;F5;F5|typed"
    "canvas|ctrl+z|undone-typed"
    "colorRed|ctrl+a;Delete;ctrl+x;ctrl+z|kept"
    "F12|F12|new"
    # Nothing typed: the fields' Ctrl+Z and Ctrl+Y are the picture's.
    "rotate|ctrl+z;ctrl+y|undone;redone"
    "colorRed|ctrl+z;ctrl+y|undone;redone"
    "canvas|ctrl+z;ctrl+y|undone;redone"
    "palette|ctrl+z;ctrl+y|undone;redone"
    "objectList|ctrl+z;ctrl+y|undone;redone"
    "decoration|ctrl+z;ctrl+y|undone;redone"
    "favourites|ctrl+z;ctrl+y|undone;redone"
    "colors|ctrl+z;ctrl+y|undone;redone"
    "brushStyle|ctrl+z;ctrl+y|undone;redone"
    "rotate|F5;F5|hidden;shown"
)
# Whether the picture changed as expected: <expect> <state before> <state now>.
meets() {
    local rowsBefore redBefore picBefore rowsNow redNow picNow
    read -r rowsBefore redBefore picBefore <<<"$2"
    read -r rowsNow redNow picNow <<<"$3"
    case $1 in
    kept) [ "$3" = "$2" ] ;;
    typed) [ "$rowsNow" -eq "$rowsBefore" ] && [ "$redNow" -eq "$redBefore" ] && [ "$picNow" != "$picBefore" ] ;;
    undone-typed) [ "$picNow" = "$picTyped" ] ;;
    begun) [ "$picNow" = "$picBegun" ] ;;
    again) [ "$picNow" = "$picAgain" ] ;;
    new | redone) [ "$rowsNow" -eq $((rowsBefore + 1)) ] ;;
    undone) [ "$rowsNow" -eq $((rowsBefore - 1)) ] ;;
    hidden) [ "$rowsNow" -eq 0 ] ;;
    shown) [ "$rowsNow" -gt 0 ] ;;
    esac
}
describe() { # <state before> <state now>
    local rowsBefore redBefore picBefore rowsNow redNow picNow
    read -r rowsBefore redBefore picBefore <<<"$1"
    read -r rowsNow redNow picNow <<<"$2"
    echo "rows $rowsBefore -> $rowsNow, red $redBefore -> $redNow, picture $([ "$picNow" = "$picBefore" ] && echo kept || echo changed)"
}
# A change shows once the program has handled the key: it is waited for.
# That nothing changed is seen once the screen has settled.
settled() { now=$(state) && meets "$expect" "$before" "$now"; }
# Presses the keys and checks what they did. Several expectations (";"
# between them): one for each key, checked after it; several keys with one
# expectation: checked after the last, and a "kept" one also before a
# Ctrl+Z that could hide what a key before it did.
runCases() { # <case>...
    local c where keys expects keyList expectList i ok
    for c in "$@"; do
        IFS='|' read -r where keys expects <<<"$c"
        [ "$where" = F12 ] || [ "$where" = here ] || focusOn "$where"
        IFS=';' read -r -a keyList <<<"$keys"
        IFS=';' read -r -a expectList <<<"$expects"
        before=$(state)
        picBegun=$(echo "$before" | cut -d' ' -f3)
        picAgain=
        [[ ";$expects;" != *";typed;"* ]] || picTyped=$picBegun
        ok=1
        for i in "${!keyList[@]}"; do
            expect=${expectList[$i]:-${expectList[0]}}
            if [[ ${keyList[$i]} == @* ]]; then
                focusOn "${keyList[$i]#@}"
            else
                xdotool key "${keyList[$i]}"
            fi
            if [ $i -eq $((${#keyList[@]} - 1)) ] || [ ${#expectList[@]} -gt 1 ] ||
                { [ "$expect" = kept ] && [ "${keyList[$((i + 1))]}" = ctrl+z ]; }; then
                if [ "$expect" = kept ]; then
                    now=$(steady 10 state) || true
                else
                    waitFor 3 settled || true
                fi
                what="focus in $where, ${keyList[$i]}"
                if meets "$expect" "$before" "$now"; then
                    [ "$expect" = kept ] || pass "$what: $expect ($(describe "$before" "$now"))"
                else
                    fail "$what: not $expect ($(describe "$before" "$now"))"
                    shot "fail-${what//[^a-zA-Z0-9]/-}"
                    ok=0
                    break
                fi
                [ "$expect" = kept ] || before=$now
                picNow=$(echo "$now" | cut -d' ' -f3)
                [ -n "$picAgain" ] || [ "$picNow" = "$picBegun" ] || picAgain=$picNow
            else
                sleep 0.15
            fi
        done
        # A case of "kept" alone tells once that it held.
        [ $ok -eq 1 ] && [ "${expectList[*]}" = kept ] && pass "focus in $where, $keys: the picture is as it was"
    done
    return 0
}
runCases "${cases[@]}"
shot 2-table

# --- the text tool's "Text" box ------------------------------------------------
# Texts 40 pixels high (the page's "Width" and "Height", nothing selected
# that they would change); a text "Motion" made at the paint object's left
# and selected. Each keystroke in the box changes it as a step of its own:
# Ctrl+Z takes the keystrokes back one by one, and the box then shows the
# text as undone, so that the next key types into that text ("!" at its
# end gives the picture "!" gave first).
tool 1 0
for field in "94 286" "94 310"; do
    # shellcheck disable=SC2086 # the field's x and y
    click $field
    xdotool key ctrl+a
    xdotool type 40
    xdotool key Return
done
rowsBefore=$(rows)
stroke 380 380 540 420
textMade() { [ "$(rows)" -eq $((rowsBefore + 1)) ]; }
waitFor 5 textMade || fail "the text tool made no text"
runCases "textBox|End;exclam;ctrl+z;I;n;k;ctrl+z;ctrl+z;ctrl+z;exclam|kept;typed;begun;typed;typed;typed;typed;typed;begun;again"
shot 2-text-box
# The text and its "!" go; the arrow tool again.
xdotool key ctrl+z
xdotool key ctrl+z
tool 0 0

# --- the function keys right after a modal run -----------------------------
# F4 hides the Decoration window, F4 again shows it: each run leaves the
# focus where it was, and the keys work at once.
decorationHidden() { ! decorationShown; }
expectFunctionKeys() { # <what>
    xdotool key F4
    if waitFor 3 decorationHidden; then
        xdotool key F4
        waitFor 3 decorationShown && pass "$1: F4 hides and shows the Decoration window" ||
            fail "$1: F4 hid it once only"
    else
        fail "$1: F4 did nothing"
        shot "fail-f4-${1//[^a-zA-Z]/-}"
        # A click brings the keys back (the fault's own way out).
        click 300 600
    fi
    # Back where it was kept, out of the picture's way.
    xdotool windowmove "$(find_window '^Decoration$')" 420 560
    sleep 0.3
}
# The picture (the paint object and R) exported: File > Save Image File As...
click 480 450
if menuShowing 19 188 '^Select Image File$'; then
    chooseFile '^Select Image File$' "$work/export.bmp"
    timeout 15 bash -c "until [ -s '$work/export.bmp' ]; do sleep 0.2; done" || fail "no image exported"
    sleep 0.5
    expectFunctionKeys "after Save Image File As"
else
    fail "File > Save Image File As showed no file dialog"
fi
# ... and back as a paint object: File > Open Image File As Paint Object.
rowsBefore=$(steady 10 rows)
if menuShowing 19 163 '^Image File$'; then
    chooseFile '^Image File$' "$work/export.bmp"
    [ "$(steady 10 rows)" -eq $((rowsBefore + 1)) ] || fail "the import added no paint object"
    expectFunctionKeys "after an import"
else
    fail "File > Open Image File As Paint Object showed no file dialog"
fi
# Paint Filter > Mirror on the imported paint object, alone selected (R at
# its left turns right), no dialog.
click 300 600
click 480 450
before=$(steady 10 state)
menu 118 137
[ "$(steady 10 state)" != "$before" ] || { fail "Mirror changed nothing"; shot fail-mirror; }
expectFunctionKeys "after Mirror"
# Paint Filter > Blur, with its dialog, OK.
if menuShowing 118 62 '^Blur'; then
    xdotool key Return
    sleep 1.5
    expectFunctionKeys "after Blur with its dialog"
else
    fail "Paint Filter > Blur showed no dialog"
fi
shot 3-after-runs

# --- sizes typed between strokes: every stroke one undo step ---------------
# On the imported paint object: a brush band across it, then five
# erase strokes across the band, the "Size" field typed before each, with
# Ctrl+A and without (the first click selects the number). Five Ctrl+Z take
# the five strokes back one by one (five undo steps are all the history
# keeps: a step of anything else would cost the first stroke).
picture() { state | cut -d' ' -f3; }
tool 0 0
click 480 450
tool 5 0
stroke 390 380 600 380
tool 3 1
sums=("$(steady 10 picture)")
sizes=(12 20 8 16 10)
for k in 0 1 2 3 4; do
    click 167 252
    [ $((k % 2)) -eq 0 ] && xdotool key ctrl+a
    xdotool type "${sizes[$k]}"
    xdotool key Return
    sleep 0.2
    stroke $((420 + k * 35)) 340 $((420 + k * 35)) 420
    sums+=("$(steady 10 picture)")
done
shot 4-erased
# After four the first stroke is all that is left, after five nothing.
for k in 4 3 2 1; do
    xdotool key ctrl+z
    sleep 0.2
done
afterFour=$(steady 10 picture)
xdotool key ctrl+z
afterFive=$(steady 10 picture)
if [ "$afterFour" = "${sums[1]}" ] && [ "$afterFive" = "${sums[0]}" ]; then
    pass "five strokes with sizes typed between them, five Ctrl+Z: each takes one stroke back"
else
    fail "five strokes with sizes typed between them: four Ctrl+Z leave the first stroke: $([ "$afterFour" = "${sums[1]}" ] && echo yes || echo no), five leave none: $([ "$afterFive" = "${sums[0]}" ] && echo yes || echo no)"
    shot fail-undo-strokes
fi

# A size typed without Return paints the very next stroke: that stroke is
# the one the same size paints after Return. (The old size, 30, painted
# the stroke while the panel's preview already showed the new one.)
pictureIs() { [ "$(picture)" = "$1" ]; }
pictureIsNot() { [ "$(picture)" != "$1" ]; }
# The picture once it has changed from <picture> and two captures agree.
changedPicture() { # <picture before>
    local was now
    waitFor 3 pictureIsNot "$1" || true
    now=$(picture)
    until [ "$now" = "${was:-}" ]; do
        was=$now
        sleep 0.1
        now=$(picture)
    done
    echo "$now"
}
typeSize() { # <size> [key after it]
    click 167 252
    xdotool key ctrl+a
    xdotool type "$1"
    [ -z "${2:-}" ] || xdotool key "$2"
}
typeSize 30 Return
erased=$(picture)
typeSize 6
stroke 450 340 450 420
noReturn=$(changedPicture "$erased")
xdotool key ctrl+z
waitFor 3 pictureIs "$erased" || fail "Ctrl+Z left the stroke"
typeSize 6 Return
stroke 450 340 450 420
withReturn=$(changedPicture "$erased")
if [ "$noReturn" = "$withReturn" ] && [ "$noReturn" != "$erased" ]; then
    pass "a size typed without Return paints the very next stroke"
else
    fail "the stroke after a size typed without Return is not the one that size paints"
    shot fail-size-without-return
fi
xdotool key ctrl+z
waitFor 3 pictureIs "$erased" || fail "Ctrl+Z left the stroke"

# --- Shift+I: the selection area reversed ------------------------------------
# A rectangle selected on the paint object; Shift+I makes the area the rest
# of the paint object, whose edges then show the marching ants.
topEdgeDark() {
    import -window root -crop "200x4+$((mainX + 400))+$((mainY + 255))" "$work/edge.png"
    convert "$work/edge.png" +repage -colorspace gray -threshold 50% -negate -format '%[fx:round(mean*w*h)]' info:
}
# The ants march: the edge is waited for until they show there.
antsOnTheEdge() { [ "$(topEdgeDark)" -gt 40 ]; }
tool 1 1
stroke 420 320 520 420
before=$(topEdgeDark)
xdotool key shift+i
waitFor 5 antsOnTheEdge || true
after=$(topEdgeDark)
if [ "$before" -lt 10 ] && [ "$after" -gt 40 ]; then
    pass "Shift+I reverses the selection area (ants on the paint object's edge: $before -> $after dark pixels)"
else
    fail "Shift+I: the paint object's edge shows $before -> $after dark pixels of ants"
    shot fail-shift-i
fi
xdotool key ctrl+z
xdotool key ctrl+z
sleep 0.3

# --- Shift+double-click: the arrow and the mask tool ---------------------------
# Two rectangles; the arrow tool with R1 selected. Shift+double-click on R1
# makes the mask tool current with R1 alone selected, and again makes the
# arrow tool current; the next drag moves R1 alone.
tool 2 0
stroke 390 290 440 340
tool 2 0
stroke 520 400 570 450
tool 0 0
click 300 600
click 415 315
pixels() { # <x> <y> ...: the colours at points of the main window, one screenshot
    local format= x y
    while [ $# -gt 1 ]; do
        x=$((mainX + $1)) y=$((mainY + $2))
        format+="%[hex:p{$x,$y}] "
        shift 2
    done
    import -window root "$work/pixels.png"
    convert "$work/pixels.png" +repage -format "$format" info:
}
toolShown() { # <column> <row>: the palette button shows as the current tool (its yellow face)
    [ "$(pixels $(($1 * 28 + 4)) $((46 + $2 * 28)))" = "EADD64 " ]
}
shiftDoubleClick() {
    local x y
    read -r x y <<<"$(at "$1" "$2")"
    apart_from_last_click "$x" "$y"
    pointer_to "$x" "$y"
    xdotool keydown shift click --repeat 2 --delay 80 1 keyup shift
    clicked_at "$x" "$y"
}
read -r _ redBefore _ <<<"$(steady 10 state)"
for step in "arrow|3 2|mask" "mask|0 0|arrow"; do
    IFS='|' read -r from button to <<<"$step"
    shiftDoubleClick 400 300
    # shellcheck disable=SC2086 # the button's column and row
    waitFor 5 toolShown $button || true
    read -r _ redNow _ <<<"$(steady 10 state)"
    # shellcheck disable=SC2086 # the button's column and row
    if toolShown $button && [ "$redNow" -eq "$redBefore" ]; then
        pass "Shift+double-click with the $from tool: the $to tool, R1 alone selected"
    else
        fail "Shift+double-click with the $from tool: the $to tool current: $(toolShown $button && echo yes || echo no), red $redBefore -> $redNow"
        shot "fail-shift-double-click-$from"
    fi
done
# R1 dragged by its body (not its centre, which is the rotation centre's
# handle) 120 pixels down, past the band.
read -r r2 _ <<<"$(steady 10 pixels 545 425)"
stroke 400 300 400 420
read -r r2Now r1Old r1New <<<"$(steady 10 pixels 545 425 430 300 430 440)"
if [ "$r2Now" = "$r2" ] && [ "$r1Old" = FFFFFF ] && [ "$r1New" != FFFFFF ]; then
    pass "the drag after it moves R1 alone"
else
    fail "the drag after Shift+double-click: R2 $r2Now (was $r2), R1's old place $r1Old, new place $r1New"
    shot fail-drag-after-shift-double-click
fi

# --- typed values saved, and asked for at the close ---------------------------
# R1 (the drag above left it selected) turned 45 degrees and saved as a
# project. 10 typed into "Rotate:" without Return, then Ctrl+S: the file is
# the one 10 and Return then Ctrl+S write, and the title says the picture
# is saved. 20 typed the same way, then the main window's close button: the
# program asks whether to save (Cancel keeps it running).
rotateTo() { # <degrees> [key after it]
    click 85 212
    xdotool key ctrl+a
    xdotool type "$1"
    [ -z "${2:-}" ] || xdotool key "$2"
}
project=$work/turned.qmw
projectSum() { md5sum <"$project" 2>/dev/null; }
projectIs() { [ "$(projectSum)" = "$1" ]; }
projectIsNot() { [ "$(projectSum)" != "$1" ]; }
titleSaved() { [[ "$(xdotool getwindowname "$main")" =~ turned\.qmw$ ]]; }
# Ctrl+S, and the file once it differs from <sum>.
savedOver() { # <sum>
    xdotool key ctrl+s
    waitFor 5 projectIsNot "$1" || true
    projectSum
}
rotateTo 45 Return
xdotool key ctrl+s
if windowShows '^Save As$' 10; then
    # The dialog offers "Untitled.qmw" with the name selected.
    xdotool key ctrl+a
    chooseFile '^Save As$' "$project"
    waitFor 10 titleSaved || fail "the project was not saved"
    turned=$(projectSum)
    rotateTo 10
    typed=$(savedOver "$turned")
    typedTitle=$(xdotool getwindowname "$main")
    rotateTo 45 Return
    savedOver "$typed" >/dev/null
    rotateTo 10 Return
    committed=$(savedOver "$turned")
    if [ "$typed" = "$committed" ] && [ "$typed" != "$turned" ] && [[ $typedTitle =~ turned\.qmw$ ]]; then
        pass "a value typed without Return, Ctrl+S: the file holds it, the title says saved"
    else
        fail "a value typed without Return, Ctrl+S: the file $([ "$typed" = "$turned" ] && echo "kept the value before" || echo "is not the one Return gives"), title \"$typedTitle\""
        shot fail-typed-then-saved
    fi
    rotateTo 20
    read -r x y w _ <<<"$(window_rect "$main")"
    click_at $((x + w - 10)) $((y - 10))
    askShown() { find_window '^Quillmarrow$' >/dev/null; }
    if waitFor 10 askShown; then
        pass "a value typed without Return, the main window closed: the program asks whether to save"
        shot 5-close-asks
        xdotool key Escape
    else
        fail "a value typed without Return, the main window closed: no question ($(kill -0 "$pid" 2>/dev/null && echo running || echo ended))"
        shot fail-close-without-asking
    fi
else
    fail "Ctrl+S on an untitled picture showed no \"Save As\" dialog"
fi
# --- the focus of a window that goes ------------------------------------------
# When the window or pane holding the keyboard focus is hidden or closed,
# the focus goes to the canvas: the function keys act at once. Each case:
# where the focus is (a place of the table above, or "listRow", a row of
# the Object List), how its window goes (a key, or one of the actions
# below), the key that must then act and the window it shows or hides.
# Every window is shown when a case starts, and again when it ends.
shownNow() { # <window>
    case $1 in
    list) [ "$(rows)" -gt 0 ] ;;
    decoration) decorationShown ;;
    brushStyle) find_window '^Brush Style$' >/dev/null ;;
    esac
}
shownOrNot() { shownNow "$1" && echo shown || echo hidden; }
changedFrom() { [ "$(shownOrNot "$1")" != "$2" ]; }
# The ways a window goes.
viewTool() { menu 285 36; }
closeListPane() { click $(($(window_rect "$main" | cut -d' ' -f3) - 12)) 32; }
closeColors() {
    local colors x y w
    colors=$(find_window '^Color And Texture$') || { echo "no Color And Texture window"; return 1; }
    read -r x y w _ <<<"$(window_rect "$colors")"
    click_at $((x + w - 10)) $((y - 10))
}
blurThenF5() {
    menuShowing 118 62 '^Blur' || { echo "no Blur dialog"; return 1; }
    xdotool key Return
    waitFor 10 bash -c "! xdotool search --onlyvisible --name '^Blur' >/dev/null 2>&1"
    sleep 0.5
    xdotool key F5
}
printPreview() { # the Size field clicked, then its Close button
    local preview X Y H
    menuShowing 19 239 '^Print Preview$' || { echo "no Print Preview"; return 1; }
    preview=$(wait_for_window '^Print Preview$' 5)
    sleep 0.8
    read -r X Y _ H <<<"$(window_rect "$preview")"
    click_at $((X + 250)) $((Y + H - 45))
    sleep 0.3
    click_at $((X + 142)) $((Y + H - 45))
}
helpWindow() { # a click on its page, then its close box
    local help x y w
    xdotool key F1
    help=$(wait_for_window '^Quillmarrow Help: ' 10) || { echo "no help window"; return 1; }
    sleep 0.8
    read -r x y w _ <<<"$(window_rect "$help")"
    click_at $((x + w / 2)) $((y + 200))
    sleep 0.3
    click_at $((x + w - 10)) $((y - 10))
}
overlayGone() { ! xdotool search --onlyvisible --name '^Quillmarrow$' >/dev/null 2>&1; }
captureCancelled() { # <key>: the pick's overlay, then Esc, which must end it
    local rowsBefore
    rowsBefore=$(rows)
    xdotool key "$1"
    waitFor 10 bash -c "xdotool search --onlyvisible --name '^Quillmarrow\$' >/dev/null 2>&1" ||
        { echo "$1 showed no overlay"; return 1; }
    sleep 0.5
    xdotool key Escape
    if ! waitFor 5 overlayGone; then
        # A right click ends it (the fault's own way out).
        xdotool click 3
        waitFor 5 overlayGone
        echo "Esc did not end the overlay"
        return 1
    fi
    sleep 0.5
    [ "$(rows)" -eq "$rowsBefore" ] || { echo "the cancelled pick captured"; return 1; }
}
captureRegion() { captureCancelled F8; }
captureWindow() { captureCancelled F7; }
mainActive() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$main" ]; }
place[listRow]="main:800,62"
goneCases=(
    "objectList|F5|F5|list"
    "listRow|blurThenF5|F5|list"
    "objectList|closeListPane|F5|list"
    "palette|viewTool|F5|list"
    "decoration|F4|F4|decoration"
    "brushStyle|F3|F3|brushStyle"
    "colorRed|closeColors|F4|decoration"
    "canvas|printPreview|F5|list"
    "canvas|helpWindow|F5|list"
    "canvas|captureRegion|F5|list"
    "canvas|captureWindow|F5|list"
)
# "Color And Texture" shown where the table keeps it (a tool change before
# may have hidden it with the swatch it was attached to).
showColors() {
    find_window '^Color And Texture$' >/dev/null && return 0
    menuShowing 285 137 '^Color And Texture$' || { fail "View > Color and Texture showed no window"; return 1; }
    xdotool windowmove "$(find_window '^Color And Texture$')" 1030 400
}
showColors || true
click 300 600
click 480 450
for c in "${goneCases[@]}"; do
    IFS='|' read -r where how key window <<<"$c"
    focusOn "$where"
    what="focus in $where, $how"
    if [[ $how == F* ]]; then
        xdotool key "$how"
    elif ! why=$($how); then
        fail "$what: $why"
        shot "fail-gone-$how"
    fi
    # The window manager done: the main window active again (a busy
    # display takes its time to hand the keyboard on).
    waitFor 3 mainActive || true
    sleep 0.5
    before=$(shownOrNot "$window")
    xdotool key "$key"
    if waitFor 3 changedFrom "$window" "$before"; then
        pass "$what: $key acts at once ($window no longer $before)"
    else
        fail "$what: $key did nothing ($window stays $before)"
        shot "fail-gone-${what//[^a-zA-Z0-9]/-}"
        # A click brings the keys back (the fault's own way out).
        click 300 600
    fi
    # Back as it was.
    shownNow "$window" || { xdotool key "$key"; waitFor 3 shownNow "$window"; }
    case $how in
    viewTool) viewTool ;;
    closeColors) showColors || true ;;
    esac
    sleep 0.5
done
shot 5-windows-gone
# --- one selection, shown alike by the canvas, the Object List and the pages -
# A new picture without saving the old one: the paint object P covering the
# canvas, nothing selected.
newPicture() {
    menu 19 37
    if waitFor 5 find_window '^Quillmarrow$' >/dev/null; then
        local x y w h
        read -r x y w h <<<"$(window_rect "$(find_window '^Quillmarrow$')")"
        click_at $((x + w / 6)) $((y + h - 18)) # "No"
    fi
    waitFor 10 find_window '^Project Setup$' >/dev/null || { fail "File > New showed no Project Setup"; return 1; }
    xdotool key Return
    waitFor 10 bash -c "! xdotool search --onlyvisible --name '^Project Setup\$' >/dev/null 2>&1"
    sleep 0.5
}
# The selection area's ants on the top edge of the canvas (P's own edge).
antsShown() { [ "$(topEdgeDark)" -gt 40 ]; }
antsGone() { [ "$(topEdgeDark)" -lt 10 ]; }
# The red of an Object List row's name (0 when it is not selected): row k
# counted from the first object.
rowRed() {
    import -window root -crop "60x14+$((mainX + 784))+$((mainY + 58 + 16 * $1))" "$work/row.png"
    convert "$work/row.png" +repage -fill black -opaque white -fuzz 25% -fill white -opaque red -fuzz 0 \
        -fill black +opaque white -format '%[fx:round(mean*w*h)]' info:
}
# The status bar's text pane.
statusShot() { import -window root -crop "380x18+$((mainX + 1))+$((mainY + 748))" "$work/$1.png"; }
sameShot() { [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1)" = 0 ]; }
# Dark (text) pixels inside the transform page's Position X field.
positionText() {
    import -window root -crop "40x10+$((mainX + 69))+$((mainY + 135))" "$work/field.png"
    convert "$work/field.png" +repage -colorspace gray -threshold 50% -negate -format '%[fx:round(mean*w*h)]' info:
}
decoration=$(find_window '^Decoration$' || true)
[ -n "$decoration" ] || { xdotool key F4; waitFor 10 decorationShown; decoration=$(find_window '^Decoration$'); }
# Out of the way of the canvas, the Object List's buttons and the status bar.
xdotool windowmove "$decoration" 990 40
newPicture
# R, a rectangle over P; P selected and all its pixels made its area
# (Ctrl+A): the ants run along the canvas's edge.
tool 2 0
stroke 470 330 530 390
tool 0 0
click 400 470
xdotool key ctrl+a
waitFor 3 antsShown || fail "Ctrl+A on the paint object showed no ants"
shot 5-area-on-p
# P hidden with its eye, R clicked, Right three times: R moves three pixels,
# P's area stays where it was made and shows no ants meanwhile.
read -r rColour <<<"$(pixels 500 360)"
click 775 65
click 500 360
for k in 1 2 3; do xdotool key Right; done
# R's left edge was at 470, its right one at 530.
rMoved() {
    local left right
    read -r left right <<<"$(pixels 471 360 531 360)"
    [ "$left" != "$rColour" ] && [ "$right" = "$rColour" ]
}
if waitFor 3 rMoved && antsGone; then
    pass "a hidden paint object's area: Right moves the selected rectangle, no ants show"
else
    fail "a hidden paint object's area: R at 471 and 531: $(pixels 471 360 531 360)(R is $rColour), ants: $(topEdgeDark) dark pixels"
    shot fail-hidden-area-right
fi
click 775 65
click 400 470
waitFor 3 antsShown && pass "P shown and selected again: its area's ants are back" ||
    { fail "P shown and selected again: no ants"; shot fail-area-back; }
shot 6-area-back

# The import selects just what it added: R selected, an image opened as a
# paint object; its row alone is red, and Rotate 30 turns it, not R.
click 500 360
convert -size 60x40 xc:'#2080c0' "$work/sticker.png"
if menuShowing 19 163 '^Image File$'; then
    chooseFile '^Image File$' "$work/sticker.png"
    stickerIn() { [ "$(rowRed 2)" -gt 10 ]; }
    waitFor 10 stickerIn
    if [ "$(rowRed 1)" -eq 0 ] && [ "$(rowRed 0)" -eq 0 ] && stickerIn; then
        pass "an imported image is the only object selected"
    else
        fail "after the import the rows' red: P $(rowRed 0), R $(rowRed 1), image $(rowRed 2)"
        shot fail-import-selection
    fi
    # The image lies at the canvas's top left corner, R further down.
    region() { # <x> <y> <w> <h>: a checksum of that part of the main window
        import -window root -crop "$3x$4+$((mainX + $1))+$((mainY + $2))" "$work/region.png"
        convert "$work/region.png" +repage -format '%#' info:
    }
    imageBefore=$(region 362 250 76 56)
    rBefore=$(region 466 326 72 70)
    focusOn rotate
    xdotool key ctrl+a
    xdotool type 30
    xdotool key Return
    imageTurned() { [ "$(region 362 250 76 56)" != "$imageBefore" ]; }
    if waitFor 3 imageTurned && [ "$(region 466 326 72 70)" = "$rBefore" ]; then
        pass "Rotate 30 after the import turns the imported image, not R"
    else
        fail "Rotate 30 after the import: the image turned: $(imageTurned && echo yes || echo no), R kept: $([ "$(region 466 326 72 70)" = "$rBefore" ] && echo yes || echo no)"
        shot fail-import-rotate
    fi
    shot 7-import-turned
    # A paste selects just what it added: R and the image (their rows,
    # the second Shift+clicked) copied and pasted; the copies' rows alone
    # are red.
    click 800 81
    pointer_to $(at 800 97)
    xdotool keydown shift click 1 keyup shift
    sleep 0.3
    xdotool key ctrl+c ctrl+v
    copiesIn() { [ "$(rowRed 3)" -gt 10 ] && [ "$(rowRed 4)" -gt 10 ]; }
    waitFor 5 copiesIn || true
    if copiesIn && [ "$(rowRed 0)" -eq 0 ] && [ "$(rowRed 1)" -eq 0 ] && [ "$(rowRed 2)" -eq 0 ]; then
        pass "R and the image pasted: both copies, and only they, are selected"
    else
        fail "after the paste the rows' red: P $(rowRed 0), R $(rowRed 1), image $(rowRed 2), copies $(rowRed 3) $(rowRed 4)"
        shot fail-paste-selection
    fi
else
    fail "File > Open Image File As Paint Object showed no file dialog"
fi

# The status bar's "Lefttop:(x,y),Size(w,h)" after a Decoration window edit
# is the object's as it is now: the same as after a move there and back
# (the keys back in the canvas by a click on R).
click 500 360
xdotool key Right Left
sleep 0.3
read -r dx dy _ <<<"$(window_rect "$decoration")"
statusChanged() { statusShot status-now && ! sameShot status-before status-now; }
movedChanged() { statusShot status-moved && ! sameShot status-before status-moved; }
# The same status in two shots a moment apart: a slow build may show the
# edit's size in more than one step.
statusSettled() { statusShot status-a && sleep 0.3 && statusShot status-b && sameShot status-a status-b; }
for edit in "add a Brush decoration|15 132|79 214" "delete it|36 132|"; do
    IFS='|' read -r what first second <<<"$edit"
    statusShot status-before
    click_at $((dx + ${first% *})) $((dy + ${first#* }))
    if [ -n "$second" ]; then
        sleep 0.5
        click_at $((dx + ${second% *})) $((dy + ${second#* }))
    fi
    # The size changes with the edit (with the fault, only with the move).
    # A brush stroke along the outline takes seconds in a sanitizer's build.
    waitFor 10 statusChanged || true
    waitFor 5 statusSettled || true
    statusShot status-edited
    click 500 360
    xdotool key Right Left
    if ! waitFor 10 movedChanged || ! waitFor 5 statusSettled || ! statusShot status-moved; then
        fail "the Decoration window's \"$what\" changed no size"
        shot "fail-decoration-${what// /-}"
    elif sameShot status-edited status-moved; then
        pass "status bar right after the Decoration window's \"$what\""
    else
        fail "status bar after \"$what\" shows the size before it (right only after a move)"
        shot "fail-status-${what// /-}"
    fi
done

# The transform page with nothing selected: R deleted with the Object
# List's button, the fields show nothing (and take nothing).
click 500 360
[ "$(positionText)" -gt 5 ] || fail "the transform page shows no position for R"
click 800 81
click 780 732
pageEmpty() { [ "$(positionText)" -eq 0 ]; }
if waitFor 3 pageEmpty; then
    pass "R deleted from the Object List: the transform page's fields are empty"
else
    fail "R deleted from the Object List: the transform page still shows a position"
    shot fail-page-after-delete
fi

# The status bar's size while the text page is typed into: a text "H"
# selected with the arrow tool, then "i" and BackSpace typed into the text
# tool's box; each shows the size of the text as it is now (a step behind,
# "i" would show the size of "H" and BackSpace that of "Hi").
# The text is made where the canvas holds only P (its left edge where the
# drag starts), 40 pixels high as the text box's case above left the page,
# and picked by the H's left bar.
tool 1 0
click 90 190
xdotool key ctrl+a
xdotool type H
stroke 380 400 410 430
tool 0 0
statusShot status-blank
click 385 420
statusShown() { statusShot status-H && ! sameShot status-blank status-H; }
waitFor 3 statusShown || true
statusShot status-H
tool 1 0
click 90 190
xdotool key End
xdotool type i
cp "$work/status-H.png" "$work/status-before.png"
waitFor 3 statusChanged || true
statusShot status-Hi
xdotool key BackSpace
backToH() { statusShot status-back && sameShot status-H status-back; }
if waitFor 3 backToH && ! sameShot status-H status-Hi; then
    pass "status bar in step with the text page's typing (\"i\" grows it, BackSpace gives back the size of \"H\")"
else
    fail "status bar while typing into the text page: \"i\" changed it: $(sameShot status-H status-Hi && echo no || echo yes), BackSpace gave back the size of \"H\": $(backToH && echo yes || echo no)"
    shot fail-status-text-page
fi

# The transform page empty also once the picture is another: P selected
# with the arrow tool, then File > Open (the picture saved with nothing
# selected) or File > New.
tool 0 0
click 300 600
xdotool key ctrl+s
windowShows '^Save As$' && chooseFile '^Save As$' "$work/saved"
saved=$(ls "$work"/saved*.qmw 2>/dev/null | head -1)
[ -n "$saved" ] || fail "Ctrl+S saved no project"
openSaved() {
    xdotool key ctrl+o
    windowShows '^Open$' && chooseFile '^Open$' "$saved"
}
positionShown() { [ "$(positionText)" -gt 5 ]; }
for replace in "File > Open|openSaved" "File > New|newPicture"; do
    IFS='|' read -r what how <<<"$replace"
    click 400 470
    waitFor 3 positionShown || fail "the transform page shows no position for P"
    $how
    if waitFor 5 pageEmpty; then
        pass "$what with P selected: the transform page's fields are empty"
    else
        fail "$what with P selected: the transform page still shows a position"
        shot "fail-page-after-${what//[^a-zA-Z]/-}"
    fi
done

# The brush panel's "Color" swatch shows each value typed into the "Color
# And Texture" window attached to it as soon as Return is pressed.
tool 5 0
click 112 242
waitFor 10 find_window '^Color And Texture$' >/dev/null
colors=$(find_window '^Color And Texture$')
xdotool windowmove "$colors" 1030 400
sleep 0.5
for channel in "R|173|200|^C8" "G|197|10|^..0A"; do
    IFS='|' read -r name y value shown <<<"$channel"
    click 220 "$y" "$colors"
    xdotool key ctrl+a
    xdotool type "$value"
    xdotool key Return
    swatchShows() { [[ "$(pixels 112 242)" =~ $shown ]]; }
    if waitFor 3 swatchShows; then
        pass "$name $value, Return: the brush's swatch shows it at once"
    else
        fail "$name $value, Return: the brush's swatch shows $(pixels 112 242)"
        shot "fail-swatch-$name"
    fi
done
shot 8-swatch

if [ "$failures" -ne 0 ]; then
    echo "keys_and_focus_test: $failures check(s) failed" >&2
    exit 1
fi
echo "keys_and_focus_test: every check passed (${SECONDS} s)"
