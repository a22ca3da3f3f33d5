#!/usr/bin/env bash
# Renders the man page the way man(1) shows it and fails on any warning: a misspelt macro, a
# line groff can't fit, a broken escape. Also checks that the NAME line parses for whatis(1)
# and names the command the page is named after.
#
#   ManPageRendersTest.sh MAN_PAGE
set -u
page=$1
command=$(basename "$page" .1)
status=0

# Runs a command with its output discarded and fails the test when it exits non-zero or
# prints anything on standard error.
expect_silent() {
    local err
    err=$("$@" 2>&1 >/dev/null)
    local result=$?
    if ((result != 0)) || [[ -n $err ]]; then
        printf 'failed (exit %d): %s\n%s\n' "$result" "$*" "$err"
        status=1
    fi
}

expect_silent env LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page"
expect_silent groff -man -ww -z "$page"

whatis=$(lexgrog "$page" 2>&1)
if [[ $whatis != *"\"$command - "* ]]; then
    printf 'lexgrog finds no whatis entry for %s: %s\n' "$command" "$whatis"
    status=1
fi
exit $status
