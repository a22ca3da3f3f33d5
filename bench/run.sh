#!/usr/bin/env bash
# Measures velorin-convert against the decoder's own floor and against general-purpose peers
# (lame --decode, mpg123, ffmpeg) on generated inputs, and prints medians and ratios; then what
# decoding one file in worker processes gains, and whether its WAV is the one-piece WAV; and
# whether our decoder writes the bytes the system's libmp3lame does.
#
# usage: bench/run.sh [--runs N] [--build-dir DIR]
#   --runs N         timed runs of every tool on every input (default 5)
#   --build-dir DIR  Release build folder of its own (default: build-bench/ in the repository,
#                    or $BENCH_BUILD_DIR); generated inputs are cached in DIR/bench-inputs/, and
#                    a build decoding with the system's libmp3lame goes in DIR-system/
#
# It reports targets as PASS or MISS and exits 0 either way; it exits non-zero when a tool
# fails, and, after the whole report, when a WAV differs from the system library's.
set -euo pipefail
shopt -s inherit_errexit

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
RUNS=5
BUILD_DIR="${BENCH_BUILD_DIR:-$ROOT/build-bench}"

Usage() {
    sed -n '/^# usage:/,/^#$/{/^#$/d;s/^# \{0,1\}//p}' "${BASH_SOURCE[0]}"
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
# DIR/ and DIR name one build, and DIR-system/ sits beside it either way.
while [[ "$BUILD_DIR" == */ && "$BUILD_DIR" != / ]]; do
    BUILD_DIR="${BUILD_DIR%/}"
done
SYSTEM_BUILD_DIR="$BUILD_DIR-system"

Step() { printf '==> %s\n' "$*"; }

# --- Tools -------------------------------------------------------------------------------------
# The peers, the GNU time that reports peak RSS, and what the build needs.
PACKAGES=(lame mpg123 ffmpeg time cmake ninja-build g++ pkg-config libmp3lame-dev libsoxr-dev)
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
# Where velorin-convert looks for its worker, as installed: from its own folder.
WORKER="$(dirname "$CONVERT")/../libexec/velorin/velorin-decode-part"
FLOOR="$BUILD_DIR/bench/bench-decode-floor"
MAKE_MP3="$BUILD_DIR/tests/support/velorin-make-mp3"

# The same programs decoding with the system's libmp3lame, as Debian builds it: their WAVs must
# be ours byte for byte, and their floor shows what our decoder gains on Debian's.
Step "building a Release build decoding with the system's libmp3lame in $SYSTEM_BUILD_DIR"
cmake -S "$ROOT" -B "$SYSTEM_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVELORIN_BUILD_TESTS=OFF -DVELORIN_LAME_FROM_SOURCE=OFF >/dev/null
cmake --build "$SYSTEM_BUILD_DIR" -j2 --target velorin-convert bench-decode-floor >/dev/null
SYSTEM_CONVERT="$SYSTEM_BUILD_DIR/cli/velorin-convert"
SYSTEM_FLOOR="$SYSTEM_BUILD_DIR/bench/bench-decode-floor"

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

# Prints the path of a generated input, making it first unless an earlier run left it. CONTENT
# is tones, brown or pink, as velorin-make-mp3's --content takes it; KBPS is a constant bit
# rate, or V0 to V9 for LAME's VBR levels; RATE defaults to 44100 Hz. Returns velorin-make-mp3's
# exit status, its message on standard error, when it can't make the input.
Input() {
    local content="$1" seconds="$2" kbps="$3" channels="$4" rate="${5:-}"
    local rate_args=() content_args=() name="tone-${seconds}s-${kbps}"
    # The tones keep the names earlier runs gave them, so their cached files stay valid.
    if [[ "$content" != tones ]]; then
        content_args=(--content "$content")
        name="${content}-noise-${seconds}s-${kbps}"
    fi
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
        "$MAKE_MP3" "$path.part" "$seconds" "$kbps" "$channels" "${rate_args[@]}" \
            "${content_args[@]}" || status=$?
        if ((status != 0)); then
            rm -f "$path.part"
            return "$status"
        fi
        mv "$path.part" "$path"
    fi
    printf '%s\n' "$path"
}

STEREO_20=$(Input tones 1200 192 2)
MONO_20=$(Input tones 1200 64 1)
STEREO_1=$(Input tones 60 192 2)
STEREO_60=$(Input tones 3600 192 2)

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

# Each split input: "LABEL|TITLE|velorin-make-mp3's KBPS CHANNELS [RATE]", all 20 minutes of
# pink noise, which changes from frame to frame as music does: a part whose decoder starts from
# the wrong state shows in its bytes, where a steady tone can hide it.
SPLIT_CONTENT=pink
SPLIT_INPUTS=(
    "s192|20 min stereo 192 kbit/s 44.1 kHz|192 2"
    "s320|20 min stereo 320 kbit/s 44.1 kHz|320 2"
    "vbr|20 min stereo VBR V2 44.1 kHz|V2 2"
    "m64|20 min mono 64 kbit/s 44.1 kHz|64 1"
    "m32|20 min mono 32 kbit/s 44.1 kHz|32 1"
    "mpeg2|20 min stereo 64 kbit/s 22.05 kHz (MPEG-2)|64 2 22050"
    "mpeg25|20 min mono 16 kbit/s 8 kHz (MPEG-2.5)|16 1 8000"
)
# The part counts whose WAV is compared byte for byte with that of --split 1.
IDENTITY_SPLITS=(2 3 5 8)
SPLIT_LABELS=()
SPLIT_PATHS=()
if ((SPLIT == 1)); then
    for entry in "${SPLIT_INPUTS[@]}"; do
        IFS='|' read -r label title recipe <<<"$entry"
        read -ra recipe <<<"$recipe"
        status=0
        path=$(Input "$SPLIT_CONTENT" 1200 "${recipe[@]}" 2>"$WORK_DIR/make-log") || status=$?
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
# A copy of velorin-convert laid out as installed, with a stand-in velorin-decode-part where it
# looks for its worker, that runs the real worker under GNU time, so each worker's own user CPU
# and peak RSS land in a file of its own, one file a worker. Only the worker measurement and the
# identity check use it: the stand-in's extra process would blur the timed runs.
SHADOW_DIR="$WORK_DIR/shadow"
SHADOW_CONVERT="$SHADOW_DIR/bin/velorin-convert"
SHADOW_WORKER="$SHADOW_DIR/libexec/velorin/velorin-decode-part"
WORKER_LOGS="$WORK_DIR/worker-logs"
if ((SPLIT == 1)) && [[ -x "$WORKER" ]]; then
    mkdir -p "$(dirname "$SHADOW_CONVERT")" "$(dirname "$SHADOW_WORKER")" "$WORKER_LOGS"
    cp "$CONVERT" "$SHADOW_CONVERT"
    {
        echo '#!/usr/bin/env bash'
        printf 'exec /usr/bin/time -f '\''%%U %%M'\'' -o %q/"$$" %q "$@"\n' "$WORKER_LOGS" "$WORKER"
    } >"$SHADOW_WORKER"
    chmod +x "$SHADOW_WORKER"
fi
# One line per conversion of the identity check, tab-separated, in run order:
# "LABEL PARTS WORKERS VERDICT", where WORKERS is what SplitConvert printed.
IDENTITY="$WORK_DIR/identity"
: >"$IDENTITY"
# One line per 20-minute input, filled by CheckSystemIdentity.
SYSTEM_IDENTITY="$WORK_DIR/system-identity"
: >"$SYSTEM_IDENTITY"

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
    shadow) command=("$SHADOW_CONVERT" -q -f -o "$wav" "$input") ;;
    floor)
        command=("$FLOOR" "$input")
        writes_wav=0
        ;;
    sysfloor)
        command=("$SYSTEM_FLOOR" "$input")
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

# Prints "USER RSS_KIB FAILED" for each worker the last conversion through the stand-in ran.
# FAILED is 1 for a worker that exited with a failure or was killed: GNU time then writes a
# "Command ..." line before the figures, or nothing when it was killed itself.
WorkerRuns() {
    local log
    for log in "$WORKER_LOGS"/*; do
        [[ -e "$log" ]] || continue
        if [[ ! -s "$log" ]]; then
            echo "0 0 1"
        elif [[ "$(head -n 1 "$log")" == Command* ]]; then
            printf '%s 1\n' "$(tail -n 1 "$log")"
        else
            printf '%s 0\n' "$(tail -n 1 "$log")"
        fi
    done
}

# Converts once through the stand-in worker and appends "LABEL worker USER RSS_KIB FAILED" for
# each worker that ran.
MeasureWorkers() {
    local label="$1" input="$2" run
    rm -f "$WORKER_LOGS"/*
    Measure "$label" shadow "$input"
    while read -r run; do
        printf '%s worker %s\n' "$label" "$run"
    done < <(WorkerRuns) >>"$RESULTS"
}

# Converts INPUT into WAV with --split PARTS, through the stand-in worker where there is one, and
# prints "WORKERS FAILED WORKERS_USER OWN_USER": how many workers ran and failed, their user
# CPU seconds together, and velorin-convert's own, which holds a decode of the whole file when
# it decoded it in one piece after all.
SplitConvert() {
    local input="$1" wav="$2" parts="$3"
    local program="$CONVERT" log="$WORK_DIR/log" times="$WORK_DIR/times" status=0
    if [[ -d "$SHADOW_DIR" ]]; then
        program="$SHADOW_CONVERT"
        rm -f "$WORKER_LOGS"/*
    fi
    /usr/bin/time -f %U -o "$times" "$program" --split "$parts" -q -f -o "$wav" "$input" \
        >"$log" 2>&1 </dev/null || status=$?
    if ((status != 0)) || [[ ! -s "$wav" ]]; then
        echo "run.sh: velorin-convert --split $parts on $input failed (exit status $status);" \
            "its output:" >&2
        cat "$log" >&2
        exit 1
    fi
    # The total counts the workers too, since velorin-convert waited for them.
    WorkerRuns | awk -v total="$(tail -n 1 "$times")" '
        { ++workers; user += $1; failed += $3 }
        END { printf "%d %d %.2f %.2f\n", workers, failed, user, total - user }'
}

# Prints nothing when the two files hold the same bytes, else the first byte where they differ,
# byte 1 being the first.
FirstDifference() {
    local reference="$1" wav="$2" out status=0
    out=$(cmp -- "$reference" "$wav" 2>&1) || status=$?
    if ((status == 0)); then
        return
    elif ((status != 1)); then
        echo "run.sh: $out" >&2
        exit 1
    fi
    if [[ "$out" =~ differ:\ [a-z]+\ ([0-9]+) ]]; then
        echo "${BASH_REMATCH[1]}"
    else
        # cmp met the end of one file first: the other's next byte is the first difference.
        local size reference_size
        size=$(stat -c %s "$wav")
        reference_size=$(stat -c %s "$reference")
        echo $(((size < reference_size ? size : reference_size) + 1))
    fi
}

# Prints "identical", or where the WAV first differs from the reference, byte 1 being the first.
Compare() {
    local reference="$1" wav="$2" byte size reference_size
    byte=$(FirstDifference "$reference" "$wav")
    if [[ -z "$byte" ]]; then
        echo identical
        return
    fi
    size=$(stat -c %s "$wav")
    reference_size=$(stat -c %s "$reference")
    printf 'DIFFERS at byte %s' "$byte"
    if ((size != reference_size)); then
        printf ' (%s bytes, --split 1 %s)' "$size" "$reference_size"
    fi
    echo
}

# Compares the WAV of each of IDENTITY_SPLITS with that of --split 1, byte for byte.
CheckIdentity() {
    local label="$1" input="$2" parts workers verdict
    local reference="$WORK_DIR/reference.wav" wav="$WORK_DIR/split.wav"
    Step "comparing $label's WAV with --split ${IDENTITY_SPLITS[*]} against --split 1's"
    workers=$(SplitConvert "$input" "$reference" 1)
    printf '%s\t1\t%s\treference\n' "$label" "$workers" >>"$IDENTITY"
    for parts in "${IDENTITY_SPLITS[@]}"; do
        workers=$(SplitConvert "$input" "$wav" "$parts")
        verdict=$(Compare "$reference" "$wav")
        printf '%s\t%s\t%s\t%s\n' "$label" "$parts" "$workers" "$verdict" >>"$IDENTITY"
        rm -f "$wav"
    done
    rm -f "$reference"
}

# Converts INPUT into WAV in one piece with PROGRAM, stopping the run when it fails.
ConvertOnePiece() {
    local program="$1" input="$2" wav="$3" log="$WORK_DIR/log" status=0
    "$program" "${ONE_PIECE[@]}" -q -f -o "$wav" "$input" >"$log" 2>&1 </dev/null || status=$?
    if ((status != 0)) || [[ ! -s "$wav" ]]; then
        echo "run.sh: $program ${ONE_PIECE[*]} on $input failed (exit status $status);" \
            "its output:" >&2
        cat "$log" >&2
        exit 1
    fi
}

# Converts INPUT with our build and with the system library's, and appends
# "INPUT OUR_BYTES SYSTEM_BYTES VERDICT", tab-separated, to SYSTEM_IDENTITY.
CheckSystemIdentity() {
    local input="$1" ours="$WORK_DIR/ours.wav" theirs="$WORK_DIR/system.wav" byte verdict=same
    Step "comparing $(basename "$input")'s WAV with the system library's"
    ConvertOnePiece "$CONVERT" "$input" "$ours"
    ConvertOnePiece "$SYSTEM_CONVERT" "$input" "$theirs"
    byte=$(FirstDifference "$theirs" "$ours")
    if [[ -n "$byte" ]]; then
        verdict="DIFFERENT from byte $byte"
    fi
    printf '%s\t%s\t%s\t%s\n' "$(basename "$input")" "$(stat -c %s "$ours")" \
        "$(stat -c %s "$theirs")" "$verdict" >>"$SYSTEM_IDENTITY"
    rm -f "$ours" "$theirs"
}

# Names the LAME libraries PROGRAM loads, as ldd resolves them, or says it loads none: a program
# ldd can't read, linked statically say, loads none.
LameLibraries() {
    local found
    found=$({ ldd "$1" 2>/dev/null || true; } | awk '$1 ~ /^lib(velorin-lame|mp3lame)\.so/ {
        printf "%s%s => %s", separator, $1, $3
        separator = ", "
    }')
    echo "${found:-no LAME library}"
}

START=$SECONDS
FLOOR_TOOLS=(one floor sysfloor lame mpg123 ffmpeg)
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
    CheckIdentity "${SPLIT_LABELS[i]}" "${SPLIT_PATHS[i]}"
done

for path in "$STEREO_20" "$MONO_20" "${SPLIT_PATHS[@]}"; do
    CheckSystemIdentity "$path"
done
MEASURE_SECONDS=$((SECONDS - START))

# --- Report ------------------------------------------------------------------------------------
if ((SPLIT == 0)); then
    SPLIT_NOTE="velorin-convert has no --split option: no split table"
elif [[ -d "$SHADOW_DIR" ]]; then
    SPLIT_NOTE="workers: $WORKER"
else
    SPLIT_NOTE="no velorin-decode-part at $WORKER: the default decodes in one piece"
fi

echo
echo "velorin-convert against the decode-only floor and peers, medians of $RUNS runs"
echo "peers: $(lame --version | head -n 1); $(mpg123 --version | head -n 1);" \
    "$(ffmpeg -version | head -n 1 | cut -d ' ' -f 1-3)"
echo "floors: decode-only floor loads $(LameLibraries "$FLOOR");" \
    "floor (system libmp3lame) loads $(LameLibraries "$SYSTEM_FLOOR")"
awk -v runs="$RUNS" -v cores="$(nproc)" -v oneArgs="${ONE_PIECE[*]}" \
    -v splitNote="$SPLIT_NOTE" -v identityFile="$IDENTITY" '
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
    printf "  %-46s %6.3f   target <= %.2f   %s\n", name, value, limit, Verdict(value, limit)
}
function Info(name, value) { printf "  %-46s %6.3f\n", name, value }
# Our decoder against those of mpg123 and ffmpeg, all in one piece: user CPU leaves out the
# writing, which the kernel does for each alike.
function DecoderTargets() {
    Target(oneName " user CPU / mpg123 user CPU", Ratio(user["one"], user["mpg123"]), 1.0)
    Target(oneName " user CPU / ffmpeg user CPU", Ratio(user["one"], user["ffmpeg"]), 0.85)
}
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
    Rows(label, "one floor sysfloor lame mpg123 ffmpeg")
    Target("velorin user CPU / floor user CPU", Ratio(user["one"], user["floor"]), 1.05)
    Target("velorin wall / lame wall", Ratio(wall["one"], wall["lame"]), 1.0)
    DecoderTargets()
    Info("velorin wall / floor wall", Ratio(wall["one"], wall["floor"]))
    Info("velorin wall / mpg123 wall", Ratio(wall["one"], wall["mpg123"]))
    Info("velorin wall / ffmpeg wall", Ratio(wall["one"], wall["ffmpeg"]))
    Info("floor user CPU / floor (system) user CPU", Ratio(user["floor"], user["sysfloor"]))
}
function SplitTable(label,    peak) {
    Rows(label, "velorin one mpg123 ffmpeg")
    Target("default wall / --split 1 wall", Ratio(wall["velorin"], wall["one"]), 0.55)
    Target("default wall / mpg123 wall", Ratio(wall["velorin"], wall["mpg123"]), 0.55)
    Target("default wall / ffmpeg wall", Ratio(wall["velorin"], wall["ffmpeg"]), 1.0)
    Target("default user CPU / --split 1 user CPU", Ratio(user["velorin"], user["one"]), 1.03)
    DecoderTargets()
    if (!(label in workers)) {
        printf "  %-46s   no worker ran\n", "worker peak RSS"
    } else {
        peak = workerPeak[label] / 1024
        printf "  %-46s %6.1f MiB   target <= 8 MiB  %s\n",
               sprintf("worker peak RSS, largest of %d%s", workers[label],
                       workerFailures[label] ? sprintf(" (%d failed)", workerFailures[label]) : ""),
               peak, Verdict(peak, 8)
    }
    IdentityTable(label)
}
# Whether a conversion was decoded in parts: workers ran, none failed, and velorin-convert did
# not decode the file again itself, which would cost it about what the workers spent together.
function Split(ran, failed, workersUser, ownUser) {
    if (ran == 0)
        return "no"
    if (failed > 0)
        return "no, failed"
    return ownUser < workersUser / 2 ? "yes" : "no, redone"
}
function IdentityTable(label,    k, key, w) {
    printf "  %-11s %7s %6s %14s %10s  %-10s  %s\n", "identity", "workers", "failed",
           "workers user s", "own user s", "split", "WAV against --split 1"
    for (k = 1; k <= identityCount[label]; ++k) {
        key = label SUBSEP k
        split(identityWorkers[key], w, " ")
        printf "  %-11s %7d %6d %14.2f %10.2f  %-10s  %s\n", "--split " identityParts[key],
               w[1], w[2], w[3], w[4], Split(w[1], w[2], w[3], w[4]), identityVerdict[key]
    }
}
function Memory(label, title) {
    printf "  %-46s %6.1f MiB   %s\n", title, memory[label], Verdict(memory[label], 8)
}
BEGIN {
    FS = "\t"
    names["velorin"] = "velorin-convert"
    names["one"] = oneArgs == "" ? "velorin-convert" : "velorin-convert " oneArgs
    names["floor"] = "decode-only floor"
    names["sysfloor"] = "floor (system libmp3lame)"
    oneName = oneArgs == "" ? "velorin" : "velorin " oneArgs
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
FILENAME == identityFile {
    ++identityCount[$1]
    key = $1 SUBSEP identityCount[$1]
    identityParts[key] = $2
    identityWorkers[key] = $3
    identityVerdict[key] = $4
    next
}
{
    split($0, field, " ")
    if (field[2] == "worker") {
        ++workers[field[1]]
        workerFailures[field[1]] += field[5]
        if (field[4] > workerPeak[field[1]])
            workerPeak[field[1]] = field[4]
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
}' "$TABLES" "$RESULTS" "$IDENTITY"

OURS_LAME=$(LameLibraries "$CONVERT")
SYSTEM_LAME=$(LameLibraries "$SYSTEM_CONVERT")
echo
echo "same bytes as the system library's decoder: each 20-minute input converted by both builds'"
echo "velorin-convert ${ONE_PIECE[*]}, the WAVs compared with cmp"
echo "  ours ($BUILD_DIR): velorin-convert loads $OURS_LAME"
if [[ "$OURS_LAME" != *libvelorin-lame.so* ]]; then
    echo "  NOT libvelorin-lame.so: this build decodes with the system's library too, so these" \
        "rows compare that library with itself"
fi
echo "  system ($SYSTEM_BUILD_DIR): velorin-convert loads $SYSTEM_LAME"
printf '  %-36s %14s %14s  %s\n' input "ours, bytes" "system, bytes" "WAV"
different=0
while IFS=$'\t' read -r name ours theirs verdict; do
    printf '  %-36s %14s %14s  %s\n' "$name" "$ours" "$theirs" "$verdict"
    if [[ "$verdict" != same ]]; then
        different=$((different + 1))
    fi
done <"$SYSTEM_IDENTITY"
echo
echo "measured in ${MEASURE_SECONDS}s, ${SECONDS}s in all"
if ((different > 0)); then
    echo "run.sh: $different of $(wc -l <"$SYSTEM_IDENTITY") inputs converted into WAVs that" \
        "differ from the system library's decoder's: see \"same bytes as the system library's" \
        "decoder\" above" >&2
    exit 1
fi
