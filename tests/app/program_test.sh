#!/usr/bin/env bash
# The program as users start it, on the test display, from a program folder
# of its own (its settings and data files land there):
#  - the first click closes the splash;
#  - a second start while the first runs is refused with "Quillmarrow already
#    run!", exits non-zero and leaves the first running;
#  - the program's messages carry its name as their title (F1 without the
#    help book says the book is missing);
#  - closing (SIGTERM, as a session end does) exits cleanly and writes
#    "QX Rect", "Current Zarez", "Scene Form" and the settings file; the
#    canvas view ("Scene Form") comes back as the last run left it;
#  - the next start puts the window where the last one was;
#  - a run that crashed (SIGKILL) leaves its lock file behind, and the next
#    start goes ahead anyway;
#  - start-up registers the ".qmw" type and the desktop entry for the user.
# Usage: program_test.sh path/to/quillmarrow. Exit 77 (skipped) without a display.
set -euo pipefail
exe=$(readlink -f "$1")
if [ -z "${DISPLAY:-}" ]; then
    echo "program_test: no display" >&2
    exit 77
fi
source "$(dirname "${BASH_SOURCE[0]}")/program_folder.sh"
source "$(dirname "${BASH_SOURCE[0]}")/real_input.sh"
work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
    [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "program_test: $*" >&2
    exit 1
}

make_program_folder "$exe" "$work"

start() {
    started_at=$(date +%s%N)
    "$app/quillmarrow" "$@" 2>>"$work/stderr" &
    pids+=($!)
    started=$!
}
# SIGTERM; fails unless the process ends within 60 s with status 0.
stop() {
    local pid=$1 status=0
    kill -TERM "$pid"
    timeout 60 tail --pid="$pid" -f /dev/null || fail "process $pid did not exit"
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || fail "$2 (exit status $status)"
}

# The canvas view of a last run: zoom 2, render scale 1, pan (10, 20) as
# float32 after the blob's length. Start-up reads it, so closing writes the
# same values back.
printf '\x10\x00\x00\x00\x00\x00\x00\x40\x00\x00\x80\x3f\x00\x00\x20\x41\x00\x00\xa0\x41' \
    >"$app/Data/Scene Form.dat"
cp "$app/Data/Scene Form.dat" "$work/scene-form.dat"

# One instance runs; a second start is refused.
start
first=$started
main=$(wait_for_window '^Quillmarrow( - .*)?$' 30 "$first") || fail "the main window never showed"
# The splash is up as start-up ends; the first click closes it (long before
# its five seconds).
splash=$(wait_for_window '^Starting$' 30 "$first") || fail "no splash"
clicked=$(date +%s%N)
xdotool mousemove --sync 20 300 click 1
for _ in $(seq 80); do
    xdotool search --all --onlyvisible --pid "$first" --name '^Starting$' >/dev/null 2>&1 || break
    sleep 0.1
done
gone=$(date +%s%N)
xdotool search --all --onlyvisible --pid "$first" --name '^Starting$' >/dev/null 2>&1 &&
    fail "a click did not close the splash"
# The splash's timer starts after the process does, so a splash gone within
# five seconds of the start was closed by the click; so was one gone soon
# after the click. A loaded machine may delay either, rarely both.
since_start=$(( (gone - started_at) / 1000000 ))
since_click=$(( (gone - clicked) / 1000000 ))
[ "$since_start" -lt 5000 ] || [ "$since_click" -lt 2500 ] ||
    fail "the splash closed by its timer, not the click (${since_start} ms after the start, ${since_click} ms after the click)"
"$app/quillmarrow" 2>"$work/second.err" &
second=$!
pids+=("$second")
box=$(wait_for_window '.' 30 "$second") || fail "the second start showed no message"
# The user presses Return on the message (again until the box has taken it).
for _ in $(seq 60); do
    kill -0 "$second" 2>/dev/null || break
    xdotool windowfocus "$box" key Return 2>/dev/null || true
    sleep 0.5
done
kill -0 "$second" 2>/dev/null && fail "the second start did not end"
status=0
wait "$second" || status=$?
[ "$status" -ne 0 ] || fail "the second start exited with status 0"
grep -q "Quillmarrow already run!" "$work/second.err" || fail "the second start did not say why"
kill -0 "$first" || fail "the first instance ended"

# The folder has no help book: F1 says so, in a box titled with the
# program's name (GTK leaves wx's default caption's title bar empty).
xdotool windowfocus --sync "$main" key F1
box=$(wait_for_window '^Quillmarrow$' 30 "$first") || fail "F1 without the help book showed no message titled \"Quillmarrow\""
for _ in $(seq 20); do
    xdotool search --all --onlyvisible --pid "$first" --name '^Quillmarrow$' >/dev/null 2>&1 || break
    xdotool windowfocus "$box" key Return 2>/dev/null || true
    sleep 0.5
done

# Its window rectangle survives the close.
xdotool windowmove --sync "$main" 123 77
xdotool windowsize --sync "$main" 700 500
sleep 1
stop "$first" "the program did not exit cleanly"
for f in "QX Rect.dat" "Current Zarez" "Scene Form.dat"; do
    [ -s "$app/Data/$f" ] || fail "closing did not write Data/$f"
done
[ -f "$app/RZV.ini" ] || fail "closing did not write RZV.ini"
cmp -s "$app/Data/Scene Form.dat" "$work/scene-form.dat" || fail "the canvas view was not kept"
# The blob's length, then left, top, right, bottom.
rect=$(od -An -t d4 -v "$app/Data/QX Rect.dat" | xargs)
[ "$rect" = "16 123 77 823 577" ] || fail "QX Rect holds $rect"

start
main=$(wait_for_window '^Quillmarrow( - .*)?$' 30 "$started") || fail "the restarted window never showed"
geometry=$(xdotool getwindowgeometry "$main")
grep -q "Position: 123,77" <<<"$geometry" || fail "restarted at $geometry"
grep -q "Geometry: 700x500" <<<"$geometry" || fail "restarted at $geometry"

# A crash leaves the lock file; the next start is not blocked by it.
kill -9 "$started"
wait "$started" 2>/dev/null || true
[ -f "$work/run/{7770642-795249-2882-9999-0962913206}.lock" ] || fail "no lock file in the runtime folder"
start
wait_for_window '^Quillmarrow( - .*)?$' 30 "$started" >/dev/null || fail "a stale lock blocked the start"
stop "$started" "the program did not exit cleanly after a crash"

# The file type registration ran (it is not waited for: give it a moment).
for _ in $(seq 50); do
    [ -f "$XDG_DATA_HOME/mime/packages/quillmarrow.xml" ] && break
    sleep 0.1
done
grep -q "Exec=\"$app/quillmarrow\" %f" "$XDG_DATA_HOME/applications/quillmarrow.desktop" ||
    fail "no desktop entry for the program"
grep -q '\*\.qmw' "$XDG_DATA_HOME/mime/packages/quillmarrow.xml" || fail "no MIME type for .qmw"
echo "program_test: passed"
