#!/usr/bin/env bash
# What a large picture costs the running program, with real input (xdotool)
# under a window manager (openbox), from a program folder of its own, on a
# 4000 x 4000 PNG (64 MB of pixels):
#  - File > Open Image File As Paint Object, the path typed into the file
#    dialog without pressing Open: the preview swatch shows the picture and
#    the program's peak resident size grows by a few megabytes, not by the
#    picture;
#  - Open, then Ctrl+Z and Ctrl+Y: the peak stays within 2.5 pictures above
#    what the program held before (the paint object and its texture, and
#    little more), and the undone import, once a new edit has emptied the
#    redo history, leaves the program holding little more than at its start
#    (the new edit and what the file dialog keeps).
# The peak is the kernel's (VmHWM), started again before each phase.
# Under a sanitizer (QM_SANITIZED=1) the sequence runs and its figures are
# shown, but not checked: the sanitizer's allocator keeps what the program
# frees, and its shadow memory grows with every block.
# Usage: large_picture_test.sh path/to/quillmarrow [folder for screenshots]
# Exit 77 (skipped) without a display or without openbox.
set -euo pipefail
exe=$(readlink -f "$1")
shots=${2:-}
if [ -z "${DISPLAY:-}" ] || ! command -v openbox >/dev/null 2>&1; then
    echo "large_picture_test: no display or no openbox" >&2
    exit 77
fi
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/program_folder.sh"
source "$here/real_input.sh"
begin_test large_picture_test
shot() {
    import -window root "$work/$1"
    [ -z "$shots" ] || cp "$work/$1" "$shots/$1"
}

picture=$work/large.png
convert -size 4000x4000 gradient:'#FF8000-#0040FF' -depth 8 -type TrueColor "$picture"
pictureKb=$((4000 * 4000 * 4 / 1024))

start_window_manager
make_program_folder "$exe" "$work"
start_program "$work/stderr" || { echo "large_picture_test: the window never showed" >&2; exit 1; }

# The program's memory (kB), its peak started again from what it holds now,
# and its processor time (clock ticks).
kb() { awk -v k="$1:" '$1 == k { print $2 }' "/proc/$pid/status"; }
restartPeak() { echo 5 >"/proc/$pid/clear_refs"; }
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
# Until the program has been idle for a second and a half, a tenth of a
# processor or less (its timers tick on), at most <seconds>: what a key
# started has finished.
settle() {
    local end=$((SECONDS + $1)) last now still=0
    last=$(ticks)
    while [ $SECONDS -lt $end ]; do
        sleep 0.5
        now=$(ticks)
        if [ $((now - last)) -le 5 ]; then still=$((still + 1)); else still=0; fi
        last=$now
        [ $still -ge 3 ] && return 0
    done
    echo "large_picture_test: still busy after $1 s" >&2
}
# "<what> <kB> <at most kB>": pass or fail.
atMost() {
    if [ "${QM_SANITIZED:-0}" = 1 ]; then
        echo "large_picture_test: $1: $(($2 / 1024)) MB (not checked under a sanitizer)"
    elif [ "$2" -le "$3" ]; then
        pass "$1: $(($2 / 1024)) MB (at most $(($3 / 1024)) MB)"
    else
        fail "$1: $(($2 / 1024)) MB, more than $(($3 / 1024)) MB"
    fi
}

settle 30
start=$(kb VmRSS)
# File > Open Image File As Paint Object, from the keyboard.
xdotool windowactivate --sync "$main"
xdotool key alt+f
sleep 0.5
for _ in 1 2 3 4 5; do
    xdotool key Down
    sleep 0.1
done
xdotool key Return
dialog=$(wait_for_window '^Image File$' 20) || { echo "large_picture_test: no file dialog" >&2; exit 1; }
settle 20
# The path typed, Open not pressed: the swatch previews the file.
typed=$(kb VmRSS)
restartPeak
xdotool key ctrl+l
sleep 0.3
xdotool type --delay 10 "$picture"
sleep 1
settle 60
atMost "the preview's peak above the open dialog" $(($(kb VmHWM) - typed)) 16384
shot 1-preview.png
# The swatch, at the bottom left of the dialog: the gradient's orange.
read -r dx dy _ dh <<<"$(window_rect "$dialog")"
orange=$(convert "$work/1-preview.png" -crop 200x$((dh / 2))+$dx+$((dy + dh / 2)) +repage -fuzz 12% \
    -fill white -opaque '#FF8000' -fill black +opaque white -format '%[fx:round(mean*w*h)]' info:)
if [ "$orange" -gt 20 ]; then
    pass "the preview swatch shows the picture"
else
    fail "the preview swatch shows no picture ($orange orange pixels)"
fi

# Open: what the program holds before the import is what it holds with the
# dialog open.
before=$(kb VmRSS)
restartPeak
xdotool key Return
sleep 1
find_window '^Image File$' >/dev/null && xdotool key Return
settle 120
shot 2-imported.png
held=$(($(kb VmRSS) - before))
[ "$held" -ge "$pictureKb" ] || [ "${QM_SANITIZED:-0}" = 1 ] || fail "the import holds no picture ($((held / 1024)) MB)"
atMost "the import's peak" $(($(kb VmHWM) - before)) $((pictureKb * 5 / 2))

restartPeak
xdotool key ctrl+z
settle 60
shot 3-undone.png
xdotool key ctrl+y
settle 60
shot 4-redone.png
atMost "the peak of Ctrl+Z and Ctrl+Y" $(($(kb VmHWM) - before)) $((pictureKb * 5 / 2))
# Undone again, and forgotten by a new edit (F12: a new empty paint object
# of the canvas's size, a few megabytes with its texture).
xdotool key ctrl+z
settle 60
xdotool key F12
settle 30
shot 5-new-edit.png
atMost "held after the undone import and a new edit, above the start" $(($(kb VmRSS) - start)) $((pictureKb / 4))

kill -9 "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=
if [ "$failures" -ne 0 ]; then
    echo "large_picture_test: $failures check(s) failed" >&2
    exit 1
fi
echo "large_picture_test: every check passed"
