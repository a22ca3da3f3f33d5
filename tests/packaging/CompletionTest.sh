#!/usr/bin/env bash
# Calls the completion function the way bash's programmable completion does, on a small folder
# of files, and checks what it offers.
#
#   CompletionTest.sh COMPLETION_FILE PROGRAM
set -u
completion=$1
program=$2
failures=0

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
errors=$root/stderr
mkdir "$root/files"
cd "$root/files" || exit 1
mkdir sub 'two words'
touch a.mp3 song.mp3 song2.MP3 song.mp2 song.Mpa song.wav song.txt notes.txt sub/inner.mp3 \
    sub/inner.txt -- -x.mp3
# A home of its own for the rows that start a word with "~", given to the calls as HOME.
home=$root/home
mkdir -p "$home/music" "$home/old takes"
touch "$home/take.wav" "$home/take.mp3" "$home/notes.txt"

# Prints, one a line, what the function offers for the words given, the last one being the word
# completed. Each call gets a fresh bash that reads no start-up files, so nothing but the
# completion file itself is defined. What it prints on standard error goes to $errors.
offers() {
    bash --norc -c '
        source "$0" || exit 1
        COMP_WORDS=("$@")
        COMP_CWORD=$(($# - 1))
        _velorin_convert
        ((${#COMPREPLY[@]} == 0)) || printf "%s\n" "${COMPREPLY[@]}"
    ' "$completion" "$@" 2>"$errors"
}

# check NAME WANTED UNWANTED WORD...: WANTED and UNWANTED are lists separated by "|". An
# UNWANTED of "*" means that nothing at all may be offered.
check() {
    local name=$1 wanted=$2 unwanted=$3 item
    shift 3
    local reply
    reply=$(offers "$@")
    local -a got=() problems=()
    [[ -z $reply ]] || mapfile -t got <<<"$reply"
    local IFS='|'
    for item in $wanted; do
        contains "$item" "${got[@]}" || problems+=("missing '$item'")
    done
    if [[ $unwanted == '*' ]]; then
        ((${#got[@]} == 0)) || problems+=("expected nothing")
    else
        for item in $unwanted; do
            contains "$item" "${got[@]}" && problems+=("unwanted '$item'")
        done
    fi
    # In a terminal, anything on standard error would land in the middle of the command line.
    [[ -s $errors ]] && problems+=("printed on stderr: $(<"$errors")")
    if ((${#problems[@]} > 0)); then
        IFS=' '
        printf 'FAILED %s: words (%s)\n  %s\n  offered: %s\n' "$name" "$*" \
            "${problems[*]}" "${got[*]}"
        failures=$((failures + 1))
    fi
}

contains() {
    local item=$1
    shift
    local element
    for element in "$@"; do
        [[ $element == "$item" ]] && return 0
    done
    return 1
}

check 'long options after --' '--force|--output|--no-gapless' '-o|a.mp3' velorin-convert --
check 'options narrowed by their start' '--no-gapless' '--force|--output' velorin-convert --n
check 'directories after -d' 'sub|two words' 'a.mp3|song.wav|notes.txt' velorin-convert -d ''
check 'directories after --directory=' 'sub' 'a.mp3' velorin-convert --directory = ''
check 'WAV files after -o' 'song.wav|sub' 'song.mp3|song.txt' velorin-convert -o ''
check 'WAV files after --output=' 'song.wav' 'song.mp3' velorin-convert --output = s
check 'WAV files and folders after --output= with nothing typed' 'song.wav|sub|two words' \
    'song.mp3|song.txt|=' velorin-convert --output =
check 'folders only after --directory= with nothing typed' 'sub|two words' \
    'a.mp3|song.wav|notes.txt|=' velorin-convert --directory =
check 'nothing after an option that takes no value and =' '' '*' velorin-convert --force = ''
# The words hold "~" as typed, unexpanded, as the completion gets it.
# shellcheck disable=SC2088
{
    HOME=$home check 'folders of home after -d ~/' '~/music|~/old takes' \
        '~/take.wav|~/take.mp3|~/notes.txt' velorin-convert -d '~/'
    HOME=$home check 'WAV files and folders of home after -o ~/' '~/music|~/old takes|~/take.wav' \
        '~/take.mp3|~/notes.txt' velorin-convert -o '~/'
    HOME=$home check 'WAV files and folders of home after --output=~/' '~/music|~/take.wav' \
        '~/take.mp3' velorin-convert --output = '~/'
    HOME=$home check 'MPEG audio files and folders of home' '~/music|~/take.mp3' \
        '~/take.wav|~/notes.txt' velorin-convert '~/'
}
check 'nothing after -j' '' '*' velorin-convert -j ''
check 'nothing after --jobs=' '' '*' velorin-convert --jobs = ''
check 'MPEG audio files by extension, any case' \
    'song.mp3|song2.MP3|song.mp2|song.Mpa|sub' 'song.wav|song.txt|notes.txt' velorin-convert s
check 'MPEG audio files when nothing is typed' 'a.mp3|song.mp3|sub|two words' \
    'notes.txt|song.wav|--force' velorin-convert ''
check 'MPEG audio files after a flag' 'song.mp3' 'song.txt' velorin-convert -f s
check 'MPEG audio files inside a folder' 'sub/inner.mp3' 'sub/inner.txt' velorin-convert sub/
check 'inputs only after --' '-x.mp3' '--force' velorin-convert -- -

# The options offered are exactly the ones the program lists in its --help: only the first
# column of an option line names options, the description may mention others.
help_options=$("$program" --help | sed -n -E 's/^ +(-.*)/\1/p' | sed -E 's/  .*//' |
    grep -oE -- '--?[A-Za-z0-9][A-Za-z0-9-]*' | sort)
offered=$(offers velorin-convert - | sort)
if [[ -z $help_options || $offered != "$help_options" ]]; then
    printf 'FAILED the options offered are those --help lists:\n%s\n' \
        "$(diff <(echo "$help_options") <(echo "$offered") | sed -n 's/^</  only in --help:/p; s/^>/  only offered:/p')"
    failures=$((failures + 1))
fi

registered=$(bash --norc -c 'source "$0" && complete -p velorin-convert' "$completion" 2>&1)
if [[ $registered != 'complete -F _velorin_convert velorin-convert' ]]; then
    printf 'FAILED sourcing the file registers the completion: %s\n' "$registered"
    failures=$((failures + 1))
fi

exit $((failures > 0))
