#!/bin/sh
# Drives the real program under Xvfb with the keyboard only, as a person would, on a bare X
# server or under a window manager:
#   1. Open, type an MP3's path in the file dialog, Alt+C, name the WAV, close the result box;
#      the About box, F1 over it and Escape twice, which needs the focus back after each box.
#   2. Started with a long MP3 as its argument ("Open with"), Alt+C converts it; a screenshot
#      taken during the conversion shows the dialog drawn as before it; Escape after the result
#      box ends the program.
# Each WAV must equal what velorin-convert writes for the same MP3. Under a window manager the
# frames' hints are checked too, and the main window's class is the one the desktop entry names,
# by which launchers match the window to the entry. The screenshots stay in SHOTS.
#
#   e2e_test.sh PROGRAM MAKE_MP3 VELORIN_CONVERT WORK_DIR SHOTS none|openbox DESKTOP_ENTRY
set -eu

program=$1 make_mp3=$2 convert=$3 work=$4 shots=$5 wm=$6 entry=$7

. "$(dirname "$0")/e2e_common.sh"
require_tools Xvfb xdotool xprop import compare identify
[ "$wm" = none ] || command -v "$wm" >/dev/null || { echo "e2e: $wm is not installed"; exit 1; }

rm -rf "$work" "$shots"
mkdir -p "$work/ref" "$shots"
"$make_mp3" "$work/song.mp3" 5 128 2
make_long_mp3 "$make_mp3" "$work/long.mp3" 2
"$convert" -q --no-gapless -d "$work/ref" "$work/song.mp3" "$work/long.mp3"

# -displayfd: Xvfb picks a free display and writes its number once it accepts clients.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
app= manager=
cleanup() {
    [ -n "$app" ] && kill -CONT "$app" 2>/dev/null && kill "$app" 2>/dev/null || true
    [ -n "$manager" ] && kill "$manager" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    rm -f "$work"/*.wav "$work"/.*.velorin-* "$work/ref"/*.wav "$work/long.mp3"
}
trap cleanup EXIT
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
DISPLAY=:$(cat "$work/display")
export DISPLAY

fail() {
    echo "e2e ($wm): $*" >&2
    echo "windows shown:" >&2
    for window in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
        echo "  $window \"$(xdotool getwindowname "$window" 2>/dev/null)\"" >&2
    done
    echo "focus: $(xdotool getwindowfocus 2>/dev/null)" >&2
    echo "program's output:" >&2
    cat "$work/program.log" >&2 2>/dev/null || true
    import -window root "$shots/failure.png" 2>/dev/null || true
    exit 1
}

window_named() {
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
    [ -n "$id" ]
}

window_has_focus() {
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}

# The window whose title is exactly $1, once it is shown and has the keyboard: keys typed
# before that would go elsewhere.
wait_window() {
    wait_for window_named "$1" || fail "no window \"$1\""
    wait_for window_has_focus "$id" || fail "window \"$1\" did not get the keyboard"
    echo "$id"
}

if [ "$wm" != none ]; then
    "$wm" >"$work/wm.log" 2>&1 &
    manager=$!
    wait_for sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
        fail "$wm did not start"
fi

# A frame's Motif hints (what the window manager is told may be done with the window) as
# "functions decorations".
motif_hints() {
    xprop -id "$1" _MOTIF_WM_HINTS | sed -n 's/.* = \(0x[0-9a-f]*\), \(0x[0-9a-f]*\), \(0x[0-9a-f]*\).*/\2 \3/p'
}

# $1 window, $2 name, $3 whether it has a minimise box. Functions: resize 0x2, minimise 0x8,
# maximise 0x10; decorations: minimise 0x20, maximise 0x40. The size is fixed either way.
check_frame() {
    set -- "$1" "$2" "$3" $(motif_hints "$1")
    [ $# -eq 5 ] || fail "$2 has no Motif hints"
    minimise=$(($4 & 0x8)) maximise=$(($4 & 0x10)) decorations=$(($5 & 0x60))
    if [ "$3" = yes ]; then
        [ "$minimise" -ne 0 ] && [ "$decorations" -eq 32 ] || fail "$2 lacks its minimise box"
    else
        [ "$minimise" -eq 0 ] && [ "$decorations" -eq 0 ] || fail "$2 has a minimise box"
    fi
    [ "$maximise" -eq 0 ] || fail "$2 has a maximise box"
    xprop -id "$1" WM_NORMAL_HINTS | awk '/minimum size/ { min = $NF $(NF-2) }
        /maximum size/ { max = $NF $(NF-2) } END { exit !(min != "" && min == max) }' ||
        fail "$2 can be resized"
    if [ "$wm" != none ]; then
        actions=$(xprop -id "$1" _NET_WM_ALLOWED_ACTIONS)
        case $actions in
        *RESIZE* | *MAXIMIZE*) fail "$wm lets $2 be resized or maximised: $actions" ;;
        esac
    fi
}

wait_gone() {
    for _ in $(seq 100); do
        kill -0 "$app" 2>/dev/null || { app=; return 0; }
        sleep 0.1
    done
    fail "the program did not end on Escape"
}

# 1. Open, convert, About, help.
QT_QPA_PLATFORM=xcb "$program" >"$work/program.log" 2>&1 &
app=$!
main=$(wait_window "Velorin-1.06")
check_frame "$main" "the main dialog" yes
# WM_CLASS(STRING) = "instance", "class"
class=$(xprop -id "$main" WM_CLASS | sed -n 's/.*", "\(.*\)"$/\1/p')
startup_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ -n "$class" ] && [ "$class" = "$startup_class" ] ||
    fail "the main window's class \"$class\" is not the entry's StartupWMClass \"$startup_class\""

# The focus starts on "About..."; going back in the tab order reaches "&Convert and Save..."
# and then "Open...".
xdotool key shift+Tab shift+Tab space
wait_window "Open" >/dev/null
xdotool type --delay 20 "$work/song.mp3"
xdotool key Return
wait_window "Velorin-1.06" >/dev/null
xdotool key alt+c
wait_window "Save As" >/dev/null
# The name field starts with "*.wav" selected.
xdotool key ctrl+a
xdotool type --delay 20 "$work/song.wav"
xdotool key Return
box=$(wait_window "Velorin-1.00")
check_frame "$box" "the result box" no
xdotool key Return
wait_window "Velorin-1.06" >/dev/null
cmp "$work/song.wav" "$work/ref/song.wav" || fail "the WAV differs from velorin-convert's"

# Open and Convert keep the focus on "Open...": Tab brings it to "&Convert and Save...", then
# "About...".
xdotool key Tab Tab Return
about=$(wait_window "About Velorin-1.06")
check_frame "$about" "the About box" no
import -window root "$shots/about-box.png"
xdotool key F1
wait_window "Velorin-1.00" >/dev/null
xdotool key Return
wait_window "About Velorin-1.06" >/dev/null
xdotool key Escape
wait_window "Velorin-1.06" >/dev/null
xdotool key Escape
wait_gone

# 2. Open with the long MP3, convert it, look at the dialog during the conversion.
QT_QPA_PLATFORM=xcb "$program" "$work/long.mp3" >>"$work/program.log" 2>&1 &
app=$!
main=$(wait_window "Velorin-1.06")
import -window "$main" "$work/before.png"
xdotool key alt+c
wait_window "Save As" >/dev/null
xdotool key ctrl+a
xdotool type --delay 20 "$work/long.wav"
xdotool key Return

# The WAV is written aside under a hidden name until it is complete.
converting() { ls "$work"/.long.wav.velorin-* >/dev/null 2>&1; }
wait_for converting || fail "the conversion did not start"

# The label, the edit and "Open..." fill the dialog's top 48 of its 74 dialog units; the
# progress bar and the buttons below them may look different during the conversion.
geometry=$(identify -format '%wx%h' "$work/before.png")
width=${geometry%x*} height=${geometry#*x}
top="${width}x$((height * 48 / 74))+0+0"
# A busy program serves its paint events a few times a second: looks 0.1 seconds of its running
# apart find the dialog drawn, even on a loaded machine. Stopped, the program cannot finish, so
# each picture is surely one of the conversion.
drawn=
while [ -z "$drawn" ]; do
    sleep 0.1
    kill -STOP "$app"
    converting || { kill -CONT "$app"; fail "the conversion ended before the dialog was drawn"; }
    import -window "$main" "$work/during.png"
    import -window root "$shots/main-dialog-converting.png"
    kill -CONT "$app"
    if compare -metric AE "$work/before.png[$top]" "$work/during.png[$top]" null: 2>/dev/null; then
        drawn=yes
    fi
done

wait_window "Velorin-1.00" >/dev/null
xdotool key Return
wait_window "Velorin-1.06" >/dev/null
xdotool key Escape
wait_gone
cmp "$work/long.wav" "$work/ref/long.wav" || fail "the long WAV differs from velorin-convert's"
echo "e2e ($wm): both runs passed; screenshots in $shots"
