#!/usr/bin/env bash
# Keys and focus where the user is, with real input (xdotool) under a window
# manager (openbox), from a program folder of its own:
#  - at the first start, before any click into the main window, F1 shows
#    the help book;
#  - one table of cases "focus in window W (field F), key K -> what changes":
#    the menus' keys act from the canvas, the docked "Tool" palette and
#    "Object List", and the "Decoration" (its favourite styles too), "Color
#    And Texture" and "Brush Style" windows; the editing keys of a number or
#    text field (Ctrl+A, C, X, V, Z, Delete, Backspace, Home, End, arrows)
#    stay in the field and never reach the picture;
#  - the function keys act at once after an image export, an import, a
#    filter without its dialog and one with it;
#  - Shift+I reverses the selection area, as the Edit menu says;
#  - Shift+double-click on an object switches between the arrow and the mask
#    tool and selects no other object; the next drag moves that one alone;
#  - the erase tool's size typed between strokes (with and without Ctrl+A)
#    records nothing: five strokes are undone by five Ctrl+Z.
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
    [textBox]="main:90,150"                 # the text tool's text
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
# Each case: where the focus is, the keys (xdotool names, ";" between
# presses), what must happen:
#   undone / redone: the last new paint object goes / comes back (the rows);
#   kept: nothing of the picture changes (rows, selection, pixels);
#   typed: the picture changes, the rows and the selection do not.
# Undo cases start with one more row than the picture had (F12 made an empty
# paint object), redo cases after the undo before them.
cases=(
    "rotate|ctrl+a;ctrl+v;ctrl+x;ctrl+z|kept"
    "rotate|Delete;BackSpace;Home;End;Left;Right;shift+i;shift+c;ctrl+z|kept"
    "rotate|ctrl+a;4;5;Return|typed"
    "canvas|ctrl+z|undone-typed"
    "colorRed|ctrl+a;Delete;ctrl+x;ctrl+z|kept"
    "F12|F12|new"
    "rotate|ctrl+z|kept"
    "colorRed|ctrl+z|kept"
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
for c in "${cases[@]}"; do
    IFS='|' read -r where keys expects <<<"$c"
    [ "$where" = F12 ] || focusOn "$where"
    IFS=';' read -r -a keyList <<<"$keys"
    IFS=';' read -r -a expectList <<<"$expects"
    before=$(state)
    [ "${expectList[0]}" != typed ] || picTyped=$(echo "$before" | cut -d' ' -f3)
    ok=1
    for i in "${!keyList[@]}"; do
        expect=${expectList[$i]:-${expectList[0]}}
        xdotool key "${keyList[$i]}"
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
        else
            sleep 0.15
        fi
    done
    [ $ok -eq 1 ] && [ "${expectList[0]}" = kept ] && pass "focus in $where, $keys: the picture is as it was"
done
shot 2-table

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
# A menu item, the menu opened again while what it should show is missing
# (a busy display may take the click on the item before the menu is up).
menuShowing() { # <menu x> <item y> <window name>
    local attempt
    for attempt in 1 2 3; do
        menu "$1" "$2"
        windowShows "$3" && return 0
        xdotool key Escape
    done
    return 1
}
chooseFile() { # <dialog name> <path>: typed into the file dialog, which closes
    xdotool type --delay 10 "$2"
    sleep 0.3
    xdotool key Return
    # GTK's chooser may take the first Return to end the typing.
    sleep 0.8
    find_window "$1" >/dev/null && xdotool key Return
    waitFor 10 window_gone "$1"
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
    pointer_to $(at "$1" "$2")
    xdotool keydown shift click --repeat 2 --delay 80 1 keyup shift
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

if [ "$failures" -ne 0 ]; then
    echo "keys_and_focus_test: $failures check(s) failed" >&2
    exit 1
fi
echo "keys_and_focus_test: every check passed (${SECONDS} s)"
