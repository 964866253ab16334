#!/usr/bin/env bash
# What a restart must keep, with real input (xdotool) under a window manager
# (openbox: it places the windows, as on a desktop), from a program folder of
# its own. A first run sets things up, quits as the user does, and a second
# run checks:
#  - the main window is where it was and as large as it was, also after
#    restarts from a place a run before left, with windows shown and hidden
#    in between;
#  - the "Decoration", "Color And Texture" and "Brush Style" windows, and
#    the "Object List" made a floating window, open where the first run left
#    them;
#  - the favourite style added in the first run shows its thumbnail;
#  - the brush paints in the colour its panel shows: its own, chosen with
#    the panel's "Color", not the colour chosen afterwards in "Color And
#    Texture" while another tool was current.
# Usage: window_state_test.sh path/to/quillmarrow [folder for screenshots]
# Exit 77 (skipped) without a display; a missing window manager fails.
set -euo pipefail
exe=$(readlink -f "$1")
shots=${2:-}
if [ -z "${DISPLAY:-}" ]; then
    echo "window_state_test: no display" >&2
    exit 77
fi
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/program_folder.sh"
source "$here/real_input.sh"
begin_test window_state_test
start_window_manager || { echo "window_state_test: no window manager (openbox, scripts/install-deps)" >&2; exit 1; }

make_program_folder "$exe" "$work"

# A window of the program by its exact title ("" when none shows).
win() { find_window "^$1\$" || true; }
moveWin() { # <title> <x> <y>: the window's frame to the screen point
    local id
    id=$(win "$1")
    [ -z "$id" ] || xdotool windowmove "$id" "$2" "$3"
}
# Where the window manager shows a window (as xdotool reports it; compared
# only with itself).
placeOf() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "$X $Y"
}
sizeOf() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "${WIDTH}x$HEIGHT"
}
# "r g b" of a screen pixel in a screenshot.
pixel() { convert "$work/$1" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]" info:; }

start() {
    start_program "$work/stderr" || { echo "window_state_test: the window never showed" >&2; exit 1; }
}
# The brush panel's "Color" swatch.
brushSwatch() { at 112 242; }
# A favourite colour of "Color And Texture", double-clicked (it goes to the
# window's target): column 2 of the third row is green, column 0 red.
pickFavouriteColour() {
    local x y
    read -r x y <<<"$(window_origin "$(win 'Color And Texture')")"
    xdotool mousemove --sync $((x + 20 + $1 * 29)) $((y + 276)) click --repeat 2 --delay 80 1
    sleep 0.5
}
quit() {
    kill -TERM "$pid"
    # The picture changed: "No" to saving it, the first of the question's
    # three buttons.
    if wait_for_window '^Quillmarrow$' 15 "$pid" >/dev/null; then
        local question
        question=$(win Quillmarrow)
        eval "$(xdotool getwindowgeometry --shell "$question")"
        read -r qx qy <<<"$(window_origin "$question")"
        xdotool mousemove --sync $((qx + WIDTH / 6)) $((qy + HEIGHT - 20)) click 1
    fi
    timeout 20 bash -c "while kill -0 $pid 2>/dev/null; do sleep 0.2; done" ||
        { echo "window_state_test: the program did not end" >&2; exit 1; }
    wait "$pid" 2>/dev/null || true
    pid=
}

# --- the first run ---------------------------------------------------------
start
# The docked "Object List" made a floating window: its caption dragged out
# over the canvas.
xdotool mousemove --sync $(at 850 32) mousedown 1
sleep 0.3
for step in "830 90" "750 230" "650 430" "600 530"; do
    xdotool mousemove --sync $(at $step)
    sleep 0.2
done
xdotool mouseup 1
wait_for_window '^Object List$' 15 >/dev/null || fail "the Object List's caption dragged out made no floating window"
moveWin 'Object List' 700 700
# The brush's own colour: green, through its panel's swatch, which opens
# "Color And Texture" on it.
tool 5 0
sleep 0.7
xdotool mousemove --sync $(brushSwatch) click 1
wait_for_window '^Color And Texture$' 15 >/dev/null || { echo "window_state_test: the swatch opened no colour window" >&2; exit 1; }
# Each window goes somewhere of its own, off the canvas.
moveWin 'Color And Texture' 400 590
sleep 0.5
pickFavouriteColour 2
# Then, with the arrow tool, red in the window.
tool 0 0
sleep 0.5
pickFavouriteColour 0
# A rectangle, decorated (one face), and its style added to the favourites
# under the Decoration window (F4): the grid's edit button, then "Add".
tool 2 0
sleep 0.5
stroke 400 300 500 380
xdotool key F3
wait_for_window '^Brush Style$' 15 >/dev/null || { echo "window_state_test: F3 showed no Brush Style window" >&2; exit 1; }
sleep 0.5
xdotool key F4
wait_for_window '^Decoration$' 15 >/dev/null || { echo "window_state_test: F4 showed no Decoration window" >&2; exit 1; }
moveWin Decoration 700 20
moveWin 'Brush Style' 40 600
sleep 1
read -r dx dy <<<"$(window_origin "$(win Decoration)")"
# The grid's edit button stands 14 pixels in from the window's right edge
# (the window is as wide as its widest decoration page needs).
dw=$(sizeOf "$(win Decoration)")
dw=${dw%x*}
xdotool mousemove --sync $((dx + dw - 14)) $((dy + 391)) click 1
sleep 0.7
xdotool mousemove --sync $((dx + dw + 28)) $((dy + 407)) click 1
sleep 1
declare -A placed
for w in Decoration 'Color And Texture' 'Brush Style' 'Object List'; do
    placed[$w]=$(placeOf "$(win "$w")")
done
mainSize=$(sizeOf "$main")
mainPlace=$(window_origin "$main")
shot 1-before-quit
quit

# --- the second run --------------------------------------------------------
start
# The main window as large as it was (a size given before the window manager
# framed it would be taken for the client area: larger by the frame). On a
# slow start the frame comes late, and the size with it.
sizeIs() { [ "$(sizeOf "$main")" = "$1" ]; }
mainGeometry() {
    local id
    id=$(find_window '^Quillmarrow( - .*)?$')
    echo "$(window_origin "$id") $(sizeOf "$id")"
}
if waitFor 10 sizeIs "$mainSize"; then
    pass "the main window opens as large as it was ($mainSize)"
else
    fail "the main window opens at $(sizeOf "$main"), not at $mainSize as it was"
fi
# Where it was, never moved by the user (wx's own position of the window
# was at times its client area's: the window came back lower by its title
# bar at every start).
if [ "$(window_origin "$main")" = "$mainPlace" ]; then
    pass "the main window opens where it was ($mainPlace)"
else
    fail "the main window opens at $(window_origin "$main"), not at $mainPlace where it was"
fi
xdotool key F3
wait_for_window '^Brush Style$' 15 >/dev/null || fail "F3 showed no Brush Style window after the restart"
wait_for_window '^Decoration$' 15 >/dev/null || true
settledShot 2-after-restart "$(win Decoration)"
for w in Decoration 'Color And Texture' 'Brush Style' 'Object List'; do
    id=$(win "$w")
    if [ -z "$id" ]; then
        fail "\"$w\" is not shown after the restart"
        continue
    fi
    read -r x0 y0 <<<"${placed[$w]}"
    read -r x1 y1 <<<"$(placeOf "$id")"
    if [ $((x1 - x0)) -gt 2 ] || [ $((x0 - x1)) -gt 2 ] || [ $((y1 - y0)) -gt 2 ] || [ $((y0 - y1)) -gt 2 ]; then
        fail "\"$w\" opens at $x1,$y1, not at $x0,$y0 where the last run left it"
    else
        pass "\"$w\" opens where the last run left it ($x1,$y1)"
    fi
done

# The favourite's thumbnail, the first cell under the separator: the
# coloured face of the decorated letter "T" (the rectangle's red), not a
# blank grey cell.
deco=$(win Decoration)
if [ -z "$deco" ]; then
    fail "no Decoration window after the restart: its favourites cannot be seen"
else
    read -r dx dy <<<"$(window_origin "$deco")"
    letter=$(convert "$work/2-after-restart.png" -crop "70x70+$((dx + 8))+$((dy + 388))" +repage \
        -fx '(max(r, max(g, b)) - min(r, min(g, b)) > 0.4) ? 1 : 0' -format '%[fx:round(mean * w * h)]' info:)
    if [ "$letter" -ge 200 ]; then
        pass "the favourite added in the last run shows its thumbnail ($letter pixels of its letter)"
    else
        fail "the favourite added in the last run shows a blank thumbnail ($letter pixels of its letter)"
    fi
fi

# The brush: its panel shows green, and a stroke across the picture's
# middle comes out green (the Decoration window kept off the palette, where
# it may have opened).
moveWin Decoration 700 20
tool 5 0
settledShot 3-brush
stroke 440 270 560 270
settledShot 4-stroke
read -r sx sy <<<"$(brushSwatch)"
read -r pr pg pb <<<"$(pixel 3-brush.png "$sx" "$sy")"
read -r ar ag ab <<<"$(pixel 4-stroke.png "$sx" "$sy")"
read -r cx cy <<<"$(at 500 270)"
read -r r g b <<<"$(pixel 4-stroke.png "$cx" "$cy")"
green() { [ "$2" -gt 200 ] && [ "$1" -lt 60 ] && [ "$3" -lt 60 ]; }
if green "$pr" "$pg" "$pb" && green "$r" "$g" "$b" && green "$ar" "$ag" "$ab"; then
    pass "the brush paints the colour its panel shows (panel $pr,$pg,$pb, stroke $r,$g,$b)"
else
    fail "the panel shows $pr,$pg,$pb, the stroke comes out $r,$g,$b, then the panel shows $ar,$ag,$ab" \
        "(all should be the panel's green)"
fi

kill -9 "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=

# --- restarts that only show and hide windows --------------------------------
# A program folder of its own, whose last run left the main window's frame
# at 60,40, 1026 x 793 ("QX Rect": the blob's length, then left, top, right
# and bottom). Each run hides and shows the docked Object List (the main
# window lays itself out again), then shows the Decoration window, which
# takes the keys, and hides it (the main window comes to the front). Each
# next run opens the main window where and as large as the one before.
make_program_folder "$exe" "$work/again"
printf '\x10\x00\x00\x00\x3c\x00\x00\x00\x28\x00\x00\x00\x3e\x04\x00\x00\x41\x03\x00\x00' \
    >"$app/Data/QX Rect.dat"
last=
for run in 1 2 3; do
    start
    # Where and how large once the start has settled (on a slow start the
    # window shows before the window manager has placed and framed it).
    now=$(steady 20 mainGeometry) || true
    main=$(find_window '^Quillmarrow( - .*)?$')
    if [ -n "$last" ]; then
        if [ "$now" = "$last" ]; then
            pass "restart $((run - 1)): the main window opens where and as large as it was ($now)"
        else
            fail "restart $((run - 1)): the main window opens at $now, not at $last where it was"
        fi
    fi
    last=$now
    for key in F5 F5 F4 F4; do
        xdotool key "$key"
        sleep 0.7
    done
    # Nothing changed in the picture: no question.
    kill -TERM "$pid"
    timeout 20 bash -c "while kill -0 $pid 2>/dev/null; do sleep 0.2; done" ||
        { echo "window_state_test: the program did not end" >&2; exit 1; }
    wait "$pid" 2>/dev/null || true
    pid=
done

if [ "$failures" -ne 0 ]; then
    echo "window_state_test: $failures check(s) failed" >&2
    exit 1
fi
echo "window_state_test: every check passed"
