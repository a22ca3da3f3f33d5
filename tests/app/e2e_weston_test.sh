#!/bin/sh
# Drives the real program on Wayland: weston, in an X window on Xvfb, with the mouse on the
# title bar Qt draws there. Maximise (which a fixed-size dialog must not take for good, nor
# answer with a frame of the wrong size, or weston ends the connection), minimise, back through
# weston's window switcher, and close. The program must live on after the first two and end on
# the last, and tell the compositor the desktop entry's id as its app id. The screenshots stay in
# SHOTS. Exits 77 (skipped) only when weston cannot start at all.
#
#   e2e_weston_test.sh PROGRAM DESKTOP_ENTRY WORK_DIR SHOTS
set -eu

program=$1 entry=$2 work=$3 shots=$4
output=

skip() {
    echo "e2e (weston): skipped: $*"
    exit 77
}

for tool in Xvfb xdotool import compare convert; do
    command -v "$tool" >/dev/null || { echo "e2e (weston): $tool is not installed"; exit 1; }
done
command -v weston >/dev/null || skip "weston is not installed"

rm -rf "$work" "$shots"
mkdir -p "$work/runtime" "$shots"
chmod 700 "$work/runtime"

# A plain background and no panel: everything on the screen that is not the background is the
# program's window.
background='srgb(32,64,96)'
cat >"$work/weston.ini" <<EOF
[core]
idle-time=0
[shell]
background-color=0xff204060
panel-position=none
locking=false
animation=none
close-animation=none
startup-animation=none
focus-animation=none
EOF

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
app= compositor=
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null || true
    [ -n "$compositor" ] && kill "$compositor" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT

# Polls for up to 30 seconds until the command succeeds. A deadline rather than a count of
# tries: a screenshot may take long on a busy machine.
wait_for() {
    deadline=$(($(date +%s) + 30))
    until "$@"; do
        [ "$(date +%s)" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

wait_for test -s "$work/display" || { echo "e2e (weston): Xvfb did not start"; exit 1; }
DISPLAY=:$(cat "$work/display")
XDG_RUNTIME_DIR=$work/runtime
export DISPLAY XDG_RUNTIME_DIR

fail() {
    echo "e2e (weston): $*" >&2
    echo "program's output (last lines):" >&2
    tail -n 20 "$work/program.log" >&2 2>/dev/null || true
    [ -n "$output" ] && import -window "$output" "$shots/failure.png" 2>/dev/null || true
    exit 1
}

# The pixman renderer needs no GPU.
weston --backend=x11-backend.so --use-pixman --config="$work/weston.ini" \
    --socket=velorin-e2e --width=1024 --height=768 >"$work/weston.log" 2>&1 &
compositor=$!
output=
weston_output() {
    kill -0 "$compositor" 2>/dev/null || return 0
    output=$(xdotool search --class '^Weston Compositor$' 2>/dev/null | head -n 1) || true
    [ -n "$output" ] && [ -S "$XDG_RUNTIME_DIR/velorin-e2e" ]
}
wait_for weston_output
if ! kill -0 "$compositor" 2>/dev/null || [ -z "$output" ]; then
    echo "weston's log:"
    tail -n 20 "$work/weston.log"
    skip "weston did not start"
fi

# Weston follows the X pointer by its moves, and may start off from where the X pointer is;
# only entering its window tells it the place itself. So the pointer goes there from outside
# the window (the X screen is larger than weston's output).
pointer_to() {
    xdotool mousemove 1279 1023
    sleep 0.1
    xdotool mousemove --window "$output" "$1" "$2"
    sleep 0.2
}

# Weston keeps drawing its pointer where it last was: it waits in the output's bottom right
# corner, where only the arrow's tip shows, in the empty desktop's picture as in every other.
park_pointer() {
    pointer_to 1023 767
}

# $1: where the screenshot of weston's output goes.
shoot() {
    import -window "$output" "$1"
}

# The empty desktop, drawn and the pointer with it: the same picture twice in a row.
desktop_drawn() {
    shoot "$work/desktop.png"
    [ "$(convert "$work/desktop.png" -format '%[pixel:p{512,384}]' info:)" = "$background" ] ||
        return 1
    sleep 0.3
    shoot "$work/now.png"
    [ "$(compare -metric AE "$work/desktop.png" "$work/now.png" null: 2>&1)" = 0 ]
}
park_pointer
wait_for desktop_drawn || fail "weston's desktop was not drawn"

# The bounding box of what differs from the empty desktop, as "W H X Y", or nothing when only
# the desktop shows.
window_box() {
    shoot "$work/now.png"
    pixels=$(compare -metric AE -compose src -highlight-color white -lowlight-color black \
        "$work/desktop.png" "$work/now.png" "$work/difference.png" 2>&1) || true
    [ "$pixels" != 0 ] || return 0
    convert "$work/difference.png" -trim -format '%w %h %X %Y' info: | tr -d +
}

shown() {
    box=$(window_box)
    [ -n "$box" ]
}
# The same box twice in a row: the window has been drawn in full.
settled() {
    previous=$(window_box)
    sleep 0.3
    box=$(window_box)
    [ -n "$box" ] && [ "$box" = "$previous" ]
}
hidden() {
    [ -z "$(window_box)" ]
}

# The title bar's buttons are the first three marks from its right: close, maximise, minimise.
# Sets close_x, maximise_x, minimise_x and button_y (screen coordinates inside the output) from
# the window's box, read from the screenshot rather than from Qt's layout.
find_buttons() {
    set -- $box
    bar=$(( $2 < 30 ? $2 : 30 ))
    marks=$(convert "$work/now.png" -crop "${1}x${bar}+$3+$4" +repage -colorspace Gray \
        -threshold 50% txt:- |
        awk -F'[,:]' -v width="$1" '
            NR > 1 && /#000000|black/ { dark[$1] = 1; rows[$1] += $2; count[$1]++ }
            END {
                n = 0
                for (x = width - 1; x >= 0; x--) {
                    if (!(x in dark)) continue
                    if (n == 0 || last - x > 2) { n++; right[n] = x; sum[n] = 0; num[n] = 0 }
                    left[n] = x; last = x; sum[n] += rows[x]; num[n] += count[x]
                }
                # A mark narrower than 4 pixels is the frame'"'"'s edge, not a button.
                for (i = 1; i <= n; i++)
                    if (right[i] - left[i] >= 3)
                        printf "%d %d\n", (left[i] + right[i]) / 2, sum[i] / num[i]
            }' | head -n 3)
    [ "$(echo "$marks" | wc -l)" -eq 3 ] || fail "no three buttons on the title bar: $marks"
    close_x=$(($3 + $(echo "$marks" | sed -n 1p | cut -d' ' -f1)))
    maximise_x=$(($3 + $(echo "$marks" | sed -n 2p | cut -d' ' -f1)))
    minimise_x=$(($3 + $(echo "$marks" | sed -n 3p | cut -d' ' -f1)))
    button_y=$(($4 + $(echo "$marks" | sed -n 2p | cut -d' ' -f2)))
}

click() {
    pointer_to "$1" "$2"
    xdotool click 1
    sleep 0.2
    park_pointer
}

alive() {
    kill -0 "$app" 2>/dev/null
}

# $1: a request the program sent to the compositor, as WAYLAND_DEBUG writes it.
sent() {
    grep -a -q -e "-> xdg_toplevel@[0-9]*\.$1" "$work/program.log"
}

# The launcher entry's name is the id the compositor is told.
app_id=$(basename "$entry" .desktop)

WAYLAND_DISPLAY=velorin-e2e QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 \
    env -u QT_WAYLAND_DISABLE_WINDOWDECORATION -u QT_WAYLAND_DECORATION -u QT_SCALE_FACTOR \
    "$program" >"$work/program.log" 2>&1 &
app=$!
wait_for shown || fail "the program showed no window (is Qt's Wayland platform installed?)"
wait_for settled || fail "the window did not settle"
normal_size=$(echo "$box" | cut -d' ' -f1-2)
cp "$work/now.png" "$shots/1-shown.png"
sent "set_app_id(\"$app_id\")" || fail "the app id is not \"$app_id\": $(grep -a -o 'set_app_id([^)]*)' "$work/program.log")"

# Maximise: the compositor maximises the window when asked; the window must go back to its own
# size and still be there.
find_buttons
click "$maximise_x" "$button_y"
wait_for sent 'set_maximized()' || fail "the click on maximise did not reach the program"
# Tab moves the focus to the next button, so the window draws a frame whatever state it is in.
xdotool key Tab 2>/dev/null
back_to_normal() {
    alive || return 0
    sent 'unset_maximized()' && settled && [ "$(echo "$box" | cut -d' ' -f1-2)" = "$normal_size" ]
}
wait_for back_to_normal || fail "the window did not come back to its size after maximise"
sleep 1
alive || fail "the program ended after maximise"
cp "$work/now.png" "$shots/2-after-maximise.png"

# Minimise: the window goes; weston's switcher (Super+Tab) brings minimised windows back.
find_buttons
click "$minimise_x" "$button_y"
wait_for sent 'set_minimized()' || fail "the click on minimise did not reach the program"
wait_for hidden || fail "the window stayed on the screen after minimise"
cp "$work/now.png" "$shots/3-minimised.png"
sleep 1
alive || fail "the program ended after minimise"
# Keys go to the window under the pointer, weston's.
xdotool keydown super key Tab keyup super 2>/dev/null
wait_for settled || fail "weston's switcher did not bring the window back"
cp "$work/now.png" "$shots/4-restored.png"

# Close: the program ends, as one that succeeded.
find_buttons
click "$close_x" "$button_y"
gone() { ! alive; }
wait_for gone || fail "the program did not end on close"
status=0
wait "$app" || status=$?
app=
[ "$status" -eq 0 ] || fail "the program ended with status $status"
wait_for hidden || fail "the window stayed on the screen after close"
cp "$work/now.png" "$shots/5-closed.png"
grep -a -q "Protocol error" "$work/program.log" && fail "the program broke the Wayland protocol"
echo "e2e (weston): maximise, minimise and close passed; screenshots in $shots"
