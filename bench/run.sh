#!/usr/bin/env bash
# Measures velorin-convert against the decoder's own floor and against general-purpose peers
# (lame --decode, mpg123, ffmpeg) on generated inputs, and prints medians and ratios.
#
# usage: bench/run.sh [--runs N] [--build-dir DIR]
#   --runs N         timed runs of every tool on every input (default 5)
#   --build-dir DIR  Release build folder of its own (default: build-bench/ in the repository,
#                    or $BENCH_BUILD_DIR); generated inputs are cached in DIR/bench-inputs/
#
# It reports targets as PASS or MISS and exits 0 either way; it exits non-zero only when a
# tool fails.
set -euo pipefail
shopt -s inherit_errexit

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
RUNS=5
BUILD_DIR="${BENCH_BUILD_DIR:-$ROOT/build-bench}"

Usage() {
    sed -n '5,8s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"
}

while (($# > 0)); do
    case "$1" in
    --runs)
        RUNS="${2:?--runs needs a number}"
        shift 2
        ;;
    --build-dir)
        BUILD_DIR="${2:?--build-dir needs a folder}"
        shift 2
        ;;
    -h | --help)
        Usage
        exit 0
        ;;
    *)
        echo "run.sh: unknown argument '$1'" >&2
        Usage >&2
        exit 2
        ;;
    esac
done
if ! [[ "$RUNS" =~ ^[1-9][0-9]*$ ]]; then
    echo "run.sh: --runs must be a positive whole number, not '$RUNS'" >&2
    exit 2
fi

Step() { printf '==> %s\n' "$*"; }

# --- Tools -------------------------------------------------------------------------------------
# The peers, the GNU time that reports peak RSS, and what the build needs.
PACKAGES=(lame mpg123 ffmpeg time cmake ninja-build g++ libmp3lame-dev)
missing=()
for package in "${PACKAGES[@]}"; do
    dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if ((${#missing[@]} > 0)); then
    Step "installing ${missing[*]}"
    SUDO=()
    ((EUID == 0)) || SUDO=(sudo)
    "${SUDO[@]}" apt-get update -qq
    "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
else
    Step "tools present: ${PACKAGES[*]}"
fi

# --- Build -------------------------------------------------------------------------------------
# The benchmark needs no test framework, so the tests stay out of this build.
Step "building a Release build in $BUILD_DIR"
cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELORIN_BUILD_TESTS=OFF \
    >/dev/null
cmake --build "$BUILD_DIR" -j2 --target velorin-convert velorin-make-mp3 bench-decode-floor \
    >/dev/null
CONVERT="$BUILD_DIR/cli/velorin-convert"
WORKER="$(dirname "$CONVERT")/velorin-decode-part"
FLOOR="$BUILD_DIR/bench/bench-decode-floor"
MAKE_MP3="$BUILD_DIR/tests/support/velorin-make-mp3"

# The floor table compares decoders that run in one piece, so velorin-convert runs in one piece
# there too; the split table sets the default against it.
CONVERT_HELP=$("$CONVERT" --help)
SPLIT=0
ONE_PIECE=()
if [[ "$CONVERT_HELP" == *--split* ]]; then
    SPLIT=1
    ONE_PIECE=(--split 1)
fi

# --- Inputs ------------------------------------------------------------------------------------
INPUT_DIR="$BUILD_DIR/bench-inputs"
mkdir -p "$INPUT_DIR"

# Prints the path of a generated input, making it first unless an earlier run left it. KBPS is
# a constant bit rate, or V0 to V9 for LAME's VBR levels; RATE defaults to 44100 Hz. Returns
# velorin-make-mp3's exit status, its message on standard error, when it can't make the input.
Input() {
    local seconds="$1" kbps="$2" channels="$3" rate="${4:-}"
    local rate_args=() name="tone-${seconds}s-${kbps}"
    if [[ "$kbps" =~ ^[0-9]+$ ]]; then
        name+=k
    fi
    name+="-${channels}ch"
    if [[ -n "$rate" ]]; then
        rate_args=("$rate")
        name+="-${rate}hz"
    fi
    local path="$INPUT_DIR/$name.mp3"
    if [[ ! -s "$path" ]]; then
        Step "generating $(basename "$path")" >&2
        # Written aside and renamed, so an interrupted run never leaves a short input behind.
        local status=0
        "$MAKE_MP3" "$path.part" "$seconds" "$kbps" "$channels" "${rate_args[@]}" || status=$?
        if ((status != 0)); then
            rm -f "$path.part"
            return "$status"
        fi
        mv "$path.part" "$path"
    fi
    printf '%s\n' "$path"
}

STEREO_20=$(Input 1200 192 2)
MONO_20=$(Input 1200 64 1)
STEREO_1=$(Input 60 192 2)
STEREO_60=$(Input 3600 192 2)

# On the inputs' disk, so every tool writes where the others do.
WORK_DIR=$(mktemp -d "$BUILD_DIR/bench-out.XXXXXX")
trap 'rm -rf "$WORK_DIR"' EXIT
RESULTS="$WORK_DIR/results"
: >"$RESULTS"
# One line per table, in print order: "LABEL<tab>SECTION<tab>TITLE<tab>WHY NOT MEASURED".
TABLES="$WORK_DIR/tables"
: >"$TABLES"

SizeMB() { awk -v b="$(stat -c %s "$1")" 'BEGIN { printf "%.1f MB", b / 1e6 }'; }

AddTable() {
    local label="$1" section="$2" title="$3" input="$4" why="${5:-}"
    if [[ -n "$input" ]]; then
        title+=" ($(SizeMB "$input"))"
    fi
    printf '%s\t%s\t%s\t%s\n' "$label" "$section" "$title" "$why" >>"$TABLES"
}

AddTable stereo floor "20 min stereo 192 kbit/s" "$STEREO_20"
AddTable mono floor "20 min mono 64 kbit/s" "$MONO_20"

# Each split input: "LABEL|TITLE|velorin-make-mp3's KBPS CHANNELS [RATE]", all 20 minutes long.
SPLIT_INPUTS=(
    "s192|20 min stereo 192 kbit/s 44.1 kHz|192 2"
    "s320|20 min stereo 320 kbit/s 44.1 kHz|320 2"
    "vbr|20 min stereo VBR V2 44.1 kHz|V2 2"
    "m64|20 min mono 64 kbit/s 44.1 kHz|64 1"
    "s48k|20 min stereo 192 kbit/s 48 kHz|192 2 48000"
    "mpeg2|20 min stereo 64 kbit/s 22.05 kHz (MPEG-2)|64 2 22050"
)
SPLIT_LABELS=()
SPLIT_PATHS=()
if ((SPLIT == 1)); then
    for entry in "${SPLIT_INPUTS[@]}"; do
        IFS='|' read -r label title recipe <<<"$entry"
        read -ra recipe <<<"$recipe"
        status=0
        path=$(Input 1200 "${recipe[@]}" 2>"$WORK_DIR/make-log") || status=$?
        # Exit status 2 is velorin-make-mp3 refusing its arguments: an input of a kind it can't
        # make leaves its table unmeasured. Any other failure is the machine's and stops the run.
        if ((status == 2)); then
            AddTable "$label" split "$title" "" \
                "velorin-make-mp3 can't make it: $(grep -v '^==>' "$WORK_DIR/make-log" | head -n 1)"
            continue
        elif ((status != 0)); then
            cat "$WORK_DIR/make-log" >&2
            exit 1
        fi
        cat "$WORK_DIR/make-log" >&2
        AddTable "$label" split "$title" "$path"
        SPLIT_LABELS+=("$label")
        SPLIT_PATHS+=("$path")
    done
fi

# --- Measuring ---------------------------------------------------------------------------------
# A copy of velorin-convert beside a stand-in velorin-decode-part that runs the real worker
# under GNU time, so each worker's own peak RSS lands in a file of its own. Only the worker
# measurement uses it: the stand-in's extra process would blur the timed runs.
SHADOW_DIR="$WORK_DIR/shadow"
WORKER_LOGS="$WORK_DIR/worker-logs"
if ((SPLIT == 1)) && [[ -x "$WORKER" ]]; then
    mkdir -p "$SHADOW_DIR" "$WORKER_LOGS"
    cp "$CONVERT" "$SHADOW_DIR/velorin-convert"
    {
        echo '#!/usr/bin/env bash'
        printf 'exec /usr/bin/time -f %%M -o %q/"$$" %q "$@"\n' "$WORKER_LOGS" "$WORKER"
    } >"$SHADOW_DIR/velorin-decode-part"
    chmod +x "$SHADOW_DIR/velorin-decode-part"
fi

# Runs one tool on one input under GNU time and appends "LABEL TOOL wall user sys rssKiB" to the
# results. On Linux the times and the peak include every child the tool waited for, so the peak
# is that of the largest single process. The WAV is deleted afterwards so no run finds another's
# output in its way.
Measure() {
    local label="$1" tool="$2" input="$3"
    local wav="$WORK_DIR/out.wav" log="$WORK_DIR/log" times="$WORK_DIR/times"
    local command writes_wav=1
    case "$tool" in
    velorin) command=("$CONVERT" -q -f -o "$wav" "$input") ;;
    one) command=("$CONVERT" "${ONE_PIECE[@]}" -q -f -o "$wav" "$input") ;;
    shadow) command=("$SHADOW_DIR/velorin-convert" -q -f -o "$wav" "$input") ;;
    floor)
        command=("$FLOOR" "$input")
        writes_wav=0
        ;;
    lame) command=(lame --quiet --decode "$input" "$wav") ;;
    mpg123) command=(mpg123 -q -w "$wav" "$input") ;;
    ffmpeg) command=(ffmpeg -nostdin -v error -y -i "$input" "$wav") ;;
    esac
    rm -f "$wav"
    local status=0
    /usr/bin/time -f '%e %U %S %M' -o "$times" "${command[@]}" >"$log" 2>&1 </dev/null ||
        status=$?
    if ((status != 0)) || { ((writes_wav == 1)) && [[ ! -s "$wav" ]]; }; then
        echo "run.sh: '${command[*]}' failed (exit status $status); its output:" >&2
        cat "$log" >&2
        exit 1
    fi
    rm -f "$wav"
    printf '%s %s %s\n' "$label" "$tool" "$(tail -n 1 "$times")" >>"$RESULTS"
}

# Interleaved run by run, each run starting one tool later, so a slow spell on the machine
# falls on every tool alike.
MeasureInput() {
    local label="$1" input="$2"
    shift 2
    local tools=("$@")
    local run i count=${#tools[@]}
    Step "measuring $label: $RUNS runs of ${tools[*]}"
    for ((run = 0; run < RUNS; ++run)); do
        for ((i = 0; i < count; ++i)); do
            Measure "$label" "${tools[(run + i) % count]}" "$input"
        done
    done
}

# Converts once through the stand-in worker and appends "LABEL worker - - - rssKiB" for each
# worker that ran.
MeasureWorkers() {
    local label="$1" input="$2" log
    rm -f "$WORKER_LOGS"/*
    Measure "$label" shadow "$input"
    for log in "$WORKER_LOGS"/*; do
        [[ -e "$log" ]] || continue
        printf '%s worker - - - %s\n' "$label" "$(tail -n 1 "$log")" >>"$RESULTS"
    done
}

START=$SECONDS
FLOOR_TOOLS=(one floor lame mpg123 ffmpeg)
MeasureInput stereo "$STEREO_20" "${FLOOR_TOOLS[@]}"
MeasureInput mono "$MONO_20" "${FLOOR_TOOLS[@]}"

Step "measuring velorin-convert's peak RSS on 1, 20 and 60 minutes of stereo"
Measure mem1 velorin "$STEREO_1"
Measure mem20 velorin "$STEREO_20"
Measure mem60 velorin "$STEREO_60"

for i in "${!SPLIT_LABELS[@]}"; do
    MeasureInput "${SPLIT_LABELS[i]}" "${SPLIT_PATHS[i]}" velorin one mpg123 ffmpeg
    if [[ -d "$SHADOW_DIR" ]]; then
        MeasureWorkers "${SPLIT_LABELS[i]}" "${SPLIT_PATHS[i]}"
    fi
done
MEASURE_SECONDS=$((SECONDS - START))

# --- Report ------------------------------------------------------------------------------------
if ((SPLIT == 0)); then
    SPLIT_NOTE="velorin-convert has no --split option: no split table"
elif [[ -d "$SHADOW_DIR" ]]; then
    SPLIT_NOTE="workers: $WORKER"
else
    SPLIT_NOTE="no velorin-decode-part beside velorin-convert: the default decodes in one piece"
fi

echo
echo "velorin-convert against the decode-only floor and peers, medians of $RUNS runs"
echo "peers: $(lame --version | head -n 1); $(mpg123 --version | head -n 1);" \
    "$(ffmpeg -version | head -n 1 | cut -d ' ' -f 1-3)"
awk -v runs="$RUNS" -v cores="$(nproc)" -v oneArgs="${ONE_PIECE[*]}" \
    -v splitNote="$SPLIT_NOTE" '
function Median(list,    n, values, i, j, v) {
    n = split(list, values, " ")
    for (i = 2; i <= n; ++i) {
        v = values[i] + 0
        for (j = i - 1; j >= 1 && values[j] + 0 > v; --j)
            values[j + 1] = values[j]
        values[j + 1] = v
    }
    return n % 2 ? values[(n + 1) / 2] : (values[n / 2] + values[n / 2 + 1]) / 2
}
function Ratio(a, b) { return b > 0 ? a / b : 0 }
function Verdict(value, limit) { return value <= limit ? "PASS" : "MISS" }
function Target(name, value, limit) {
    printf "  %-40s %6.3f   target <= %.2f   %s\n", name, value, limit, Verdict(value, limit)
}
function Info(name, value) { printf "  %-40s %6.3f\n", name, value }
# Prints the medians of the given tools on one input, keeping wall and user times for ratios.
function Rows(label, tools,    n, list, t, tool, key) {
    printf "  %-26s %8s %8s %8s %14s\n", "tool", "wall s", "user s", "sys s", "peak RSS MiB"
    n = split(tools, list, " ")
    for (t = 1; t <= n; ++t) {
        tool = list[t]
        key = label SUBSEP tool
        wall[tool] = Median(walls[key])
        user[tool] = Median(users[key])
        printf "  %-26s %8.2f %8.2f %8.2f %14.1f\n", names[tool], wall[tool], user[tool],
               Median(syss[key]), Median(rsss[key]) / 1024
    }
}
function FloorTable(label) {
    Rows(label, "one floor lame mpg123 ffmpeg")
    Target("velorin user CPU / floor user CPU", Ratio(user["one"], user["floor"]), 1.05)
    Target("velorin wall / lame wall", Ratio(wall["one"], wall["lame"]), 1.0)
    Info("velorin wall / floor wall", Ratio(wall["one"], wall["floor"]))
    Info("velorin wall / mpg123 wall", Ratio(wall["one"], wall["mpg123"]))
    Info("velorin wall / ffmpeg wall", Ratio(wall["one"], wall["ffmpeg"]))
}
function SplitTable(label,    peak) {
    Rows(label, "velorin one mpg123 ffmpeg")
    Target("default wall / --split 1 wall", Ratio(wall["velorin"], wall["one"]), 0.55)
    Target("default wall / mpg123 wall", Ratio(wall["velorin"], wall["mpg123"]), 1.0)
    Target("default wall / ffmpeg wall", Ratio(wall["velorin"], wall["ffmpeg"]), 1.0)
    Target("default user CPU / --split 1 user CPU", Ratio(user["velorin"], user["one"]), 1.05)
    if (!(label in workers)) {
        printf "  %-40s   no worker ran\n", "worker peak RSS"
        return
    }
    peak = workerPeak[label] / 1024
    printf "  %-40s %6.1f MiB   target < 8 MiB   %s\n",
           sprintf("worker peak RSS, largest of %d", workers[label]), peak,
           peak < 8 ? "PASS" : "MISS"
}
function Memory(label, title) {
    printf "  %-40s %6.1f MiB   %s\n", title, memory[label], Verdict(memory[label], 8)
}
BEGIN {
    FS = "\t"
    names["velorin"] = "velorin-convert"
    names["one"] = oneArgs == "" ? "velorin-convert" : "velorin-convert " oneArgs
    names["floor"] = "decode-only floor"
    names["lame"] = "lame --decode"
    names["mpg123"] = "mpg123 -w"
    names["ffmpeg"] = "ffmpeg"
}
# The table list comes first; its lines keep their print order.
FNR == NR {
    tables[++tableCount] = $1
    section[$1] = $2
    title[$1] = $3
    why[$1] = $4
    next
}
{
    split($0, field, " ")
    if (field[2] == "worker") {
        ++workers[field[1]]
        if (field[6] > workerPeak[field[1]])
            workerPeak[field[1]] = field[6]
        next
    }
    key = field[1] SUBSEP field[2]
    walls[key] = walls[key] " " field[3]
    users[key] = users[key] " " field[4]
    syss[key] = syss[key] " " field[5]
    rsss[key] = rsss[key] " " field[6]
    if (field[1] ~ /^mem/)
        memory[field[1]] = field[6] / 1024
}
END {
    for (t = 1; t <= tableCount; ++t) {
        if (section[tables[t]] != "floor")
            continue
        printf "\n%s\n", title[tables[t]]
        FloorTable(tables[t])
    }
    printf "\nmemory: velorin-convert peak RSS, largest process, target <= 8 MiB each\n"
    Memory("mem1", "1 min stereo 192 kbit/s")
    Memory("mem20", "20 min stereo 192 kbit/s")
    Memory("mem60", "60 min stereo 192 kbit/s")

    printf "\nvelorin-convert decoding one file in worker processes, medians of %d runs:\n", runs
    printf "the default (--split not given, %d cores here) against --split 1 and peers\n%s\n",
           cores, splitNote
    for (t = 1; t <= tableCount; ++t) {
        if (section[tables[t]] != "split")
            continue
        printf "\n%s\n", title[tables[t]]
        if (why[tables[t]] != "")
            printf "  not measured: %s\n", why[tables[t]]
        else
            SplitTable(tables[t])
    }
}' "$TABLES" "$RESULTS"
echo
echo "measured in ${MEASURE_SECONDS}s, ${SECONDS}s in all"
