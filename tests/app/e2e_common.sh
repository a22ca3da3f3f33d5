# What the end-to-end scripts share; sourced, not run.

# Ends the script unless every tool named is installed.
require_tools() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "e2e: $tool is not installed"; exit 1; }
    done
}

# make_long_mp3 MAKE_MP3 FILE HOURS: MPEG-2 mono, one encoded ten-second segment repeated, long
# enough that a conversion is surely still running a moment after it starts, on any machine.
make_long_mp3() {
    "$1" "$2.segment" 10 32 1 22050
    for _ in $(seq $(($3 * 360))); do cat "$2.segment"; done >"$2"
    rm -f "$2.segment"
}

# Polls for up to 20 seconds until the command succeeds.
wait_for() {
    for _ in $(seq 200); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
