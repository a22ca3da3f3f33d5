#!/bin/sh
# Ends the X server under the real program, as when the session's server dies or a remote
# display's connection drops:
#   idle        while the main dialog is up and nothing runs;
#   converting  while a conversion writes its WAV aside. The program and the workers it started
#               are stopped while the server goes; let go, the program alone runs, so the
#               conversion cannot end first where it decodes in parts. Where it decodes in one
#               piece it is long enough not to end before the program notices; if it did
#               anyway, the run cannot tell what it should and is skipped (77).
# The program must end as one that failed, not on a signal (glibc aborts on a double free), with
# one line on standard error saying the display was lost, and leave no hidden file behind.
#
#   e2e_display_lost_test.sh PROGRAM MAKE_MP3 WORK_DIR idle|converting
set -eu

program=$1 make_mp3=$2 work=$3 moment=$4

. "$(dirname "$0")/e2e_common.sh"
require_tools Xvfb xdotool pgrep

rm -rf "$work"
mkdir -p "$work"
if [ "$moment" = converting ]; then
    make_long_mp3 "$make_mp3" "$work/long.mp3" 3
fi

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
app= workers=
cleanup() {
    for process in $app $workers; do
        kill -CONT "$process" 2>/dev/null && kill -KILL "$process" 2>/dev/null || true
    done
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -f "$work"/*.wav "$work"/.*.velorin-* "$work"/*.mp3
}
trap cleanup EXIT
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
DISPLAY=:$(cat "$work/display")
export DISPLAY

fail() {
    echo "e2e display lost ($moment): $*" >&2
    echo "program's standard error:" >&2
    cat "$work/stderr.log" >&2 2>/dev/null || true
    exit 1
}

window_named() {
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
    [ -n "$id" ] && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$id" ]
}

wait_window() {
    wait_for window_named "$1" || fail "no window \"$1\" with the keyboard"
}

hidden_files() { ls "$work"/.*.velorin-* 2>/dev/null; }
# Audio past the header is in the hidden file: written by the program, or by workers that exist.
audio_aside() { [ -n "$(find "$work" -name '.*.velorin-*' -size +64k)" ]; }

if [ "$moment" = converting ]; then
    QT_QPA_PLATFORM=xcb "$program" "$work/long.mp3" >"$work/stdout.log" 2>"$work/stderr.log" &
else
    QT_QPA_PLATFORM=xcb "$program" >"$work/stdout.log" 2>"$work/stderr.log" &
fi
app=$!
wait_window "Velorin-1.06"

if [ "$moment" = converting ]; then
    xdotool key alt+c
    wait_window "Save As"
    xdotool key ctrl+a
    xdotool type --delay 20 "$work/long.wav"
    xdotool key Return
    wait_for audio_aside || fail "the conversion did not start"
    kill -STOP "$app"
    workers=$(pgrep -P "$app") || true
    for worker in $workers; do
        kill -STOP "$worker"
    done
    hidden_files >/dev/null || fail "the conversion ended before the program was stopped"
    echo "e2e display lost (converting): $(echo $workers | wc -w) workers stopped"
fi

kill "$xvfb"
wait "$xvfb" || true
xvfb=
[ "$moment" = converting ] && kill -CONT "$app"
status=0
wait "$app" || status=$?
app=

grep -q -e "double free" -e "corruption" "$work/stderr.log" && fail "the heap was corrupted"
[ "$status" -ne 0 ] || fail "the program ended with status 0"
[ "$status" -lt 128 ] || fail "the program was ended by signal $((status - 128))"
[ "$(grep -c -x "Velorin-1.00: the connection to the display was lost" "$work/stderr.log")" = 1 ] ||
    fail "standard error does not say once that the display was lost"
files=$(hidden_files) && fail "a hidden file was left behind: $files"
if [ "$moment" = converting ] && [ -e "$work/long.wav" ]; then
    echo "e2e display lost (converting): the conversion ended before the display went; skipped"
    exit 77
fi
echo "e2e display lost ($moment): the program ended with status $status and said why"
