#!/usr/bin/env bash
# Fetches and unpacks Debian's source of lame into DEST, the version the installed libmp3lame0
# was built from, and prints the unpacked folder. The machine's own apt configuration is left
# alone: apt reads a sources list of its own and keeps its lists and cache under DEST. Does
# nothing but print the folder when an earlier run unpacked it. Fails, printing nothing on
# stdout, when the source can't be had (no network, no deb-src for this distribution).
set -euo pipefail

dest=${1:?usage: lame-source.sh DEST}
mkdir -p "$dest"
dest=$(cd "$dest" && pwd)

unpacked() {
    local dir
    for dir in "$dest"/lame-*/; do
        [[ -f $dir/mpglib/interface.c && -f $dir/libmp3lame/mpglib_interface.c ]] &&
            { printf '%s\n' "${dir%/}"; return 0; }
    done
    return 1
}
unpacked && exit 0

command -v apt-get >/dev/null && command -v dpkg-source >/dev/null || {
    echo "lame-source: apt-get and dpkg-source (dpkg-dev) are needed" >&2
    exit 1
}
# shellcheck source=/dev/null
source /etc/os-release
[[ ${ID:-} == debian && -n ${VERSION_CODENAME:-} ]] || {
    echo "lame-source: not a Debian release: no source package to fetch" >&2
    exit 1
}
# The reference the tests compare with is the installed library: fetch the source it came from.
version=$(dpkg-query -W -f='${Version}' libmp3lame0 2>/dev/null) || version=

apt_dir=$dest/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
printf 'deb-src http://deb.debian.org/debian %s main\n' "$VERSION_CODENAME" >"$apt_dir/sources.list"
apt_options=(
    -o "Dir::Etc::SourceList=$apt_dir/sources.list"
    -o Dir::Etc::SourceParts=/dev/null
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::Cache=$apt_dir/cache"
    -o Debug::NoLocking=1
)
# As root, apt would hand the download to its own user, who can't write a private folder.
[[ $(id -u) -ne 0 ]] || apt_options+=(-o APT::Sandbox::User=root)

echo "lame-source: fetching lame ${version:-(newest)} source from $VERSION_CODENAME" >&2
apt-get "${apt_options[@]}" -qq update >&2
(cd "$dest" && apt-get "${apt_options[@]}" -qq source --download-only "lame${version:+=$version}" >&2)
dsc=$(ls "$dest"/lame_*.dsc | head -n 1)
(cd "$dest" && dpkg-source --no-check -x "$dsc" >&2)
unpacked
