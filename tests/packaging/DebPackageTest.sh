#!/usr/bin/env bash
# Makes the Debian package from the build folder and checks what a Debian user gets: its name
# and version (the changelog's), the libraries dpkg-shlibdeps found it depends on, the files it
# holds, and lintian's verdict. With VELORIN_TEST_INSTALL_DEB=1, on a machine that may be
# changed (as root), it also installs the package, runs both programs and finds the man pages
# from it, then removes it: everything it brought must be gone.
#
#   DebPackageTest.sh BUILD_DIR CPACK CHANGELOG MAKE_MP3 BUILT_CONVERT LAME
#
# LAME is "built" when the package brings the LAME of our build, "system" when it decodes with
# the system's libmp3lame.
set -u
build=$1
cpack=$2
changelog=$3
make_mp3=$4
built_convert=$5
lame=$6
status=0

fail() {
    printf 'FAIL: %s\n' "$*"
    status=1
}

work=$(mktemp -d)
installed=0
cleanup() {
    ((installed)) && dpkg --purge velorin >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT

# The changelog's newest entry names the version the package must carry.
version=$(sed -n '1s/^velorin (\([^)]*\)).*/\1/p' "$changelog")
[[ -n $version ]] || { fail "no version on the first line of $changelog"; exit 1; }
deb=velorin_${version}_$(dpkg --print-architecture).deb

if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    fail "cpack -G DEB failed"
    exit 1
fi
made=$(cd "$work/out" && ls ./*.deb 2>/dev/null)
[[ $made == "./$deb" ]] || { fail "cpack made '${made//$'\n'/ }', not $deb"; exit 1; }
deb=$work/out/$deb

field() { dpkg-deb --field "$deb" "$1"; }
[[ $(field Package) == velorin ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version $(field Version), the changelog says $version"
[[ $(field Section) == sound ]] || fail "Section: $(field Section)"
depends=$(field Depends)
libraries=(libsoxr0 libqt6core6 libqt6gui6 libqt6widgets6 libstdc++6)
ours=()
if [[ $lame == built ]]; then
    [[ $depends =~ (^|, )libmp3lame0 ]] && fail "Depends names libmp3lame0, which the package brings: $depends"
    ours=(/usr/lib/velorin/libvelorin-lame.so /usr/lib/velorin/COPYING.libvelorin-lame
        /usr/lib/velorin/README.libvelorin-lame)
else
    libraries+=(libmp3lame0)
fi
for library in "${libraries[@]}"; do
    [[ $depends =~ (^|, )"$library"\ \( ]] || fail "Depends does not name $library: $depends"
done

# Audio programs keep no configuration in /etc: removing the package leaves nothing of it.
dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -qx './conffiles' && fail "the package has conffiles"
mapfile -t listing < <(dpkg-deb --contents "$deb")
mapfile -t paths < <(printf '%s\n' "${listing[@]}" | awk '{print substr($6, 2)}')
files=()
for path in "${paths[@]}"; do
    [[ $path == */ ]] || files+=("$path")
done
for wanted in /usr/bin/Velorin-1.00 /usr/bin/velorin-convert \
    /usr/libexec/velorin/velorin-decode-part \
    /usr/share/man/man1/Velorin-1.00.1.gz /usr/share/man/man1/velorin-convert.1.gz \
    /usr/share/doc/velorin/copyright /usr/share/doc/velorin/changelog.Debian.gz \
    /usr/share/applications/io.velorin.Velorin.desktop \
    /usr/share/metainfo/io.velorin.Velorin.metainfo.xml \
    /usr/share/bash-completion/completions/velorin-convert "${ours[@]}"; do
    [[ " ${files[*]} " == *" $wanted "* ]] || fail "the package holds no $wanted"
done
dpkg-deb --extract "$deb" "$work/tree"
packed_changelog=$work/tree/usr/share/doc/velorin/changelog.Debian.gz
[[ ! -f $packed_changelog ]] || cmp -s <(gzip -dc "$packed_changelog") "$changelog" ||
    fail "changelog.Debian.gz is not $changelog"

# Kept warnings: initial-upload-closes-no-bugs asks for the ITP bug that a package uploaded to
# Debian closes; this one is built outside Debian's archive and closes none.
# maintscript-calls-ldconfig: CPack calls ldconfig for any library under /usr/lib; for our
# private one in /usr/lib/velorin the call is needless, and harmless.
kept_warnings='initial-upload-closes-no-bugs maintscript-calls-ldconfig'
lintian_out=$(lintian --fail-on none "$deb" 2>&1)
printf '%s\n' "$lintian_out" | sed 's/^/lintian: /'
while IFS= read -r line; do
    case $line in
    E:*) fail "lintian: $line" ;;
    W:*)
        tag=$(awk '{print $3}' <<<"$line")
        [[ " $kept_warnings " == *" $tag "* ]] || fail "lintian: $line"
        ;;
    esac
done <<<"$lintian_out"

if [[ ${VELORIN_TEST_INSTALL_DEB:-} != 1 ]]; then
    echo "not installing the package: set VELORIN_TEST_INSTALL_DEB=1 on a machine it may change"
    exit $status
fi
if (($(id -u) != 0)); then
    fail "VELORIN_TEST_INSTALL_DEB=1 needs root to install the package"
    exit 1
fi

# Runs a dpkg command, waiting while another package manager holds dpkg's lock.
dpkg_waiting() {
    local output result tries=0
    while :; do
        output=$(dpkg "$@" 2>&1)
        result=$?
        if ((result == 0)) || [[ $output != *"lock"* ]] || ((++tries == 120)); then
            printf '%s\n' "$output"
            return $result
        fi
        sleep 1
    done
}

installed_status() { dpkg-query --show --showformat='${Status}' velorin 2>/dev/null; }
if [[ -n $(installed_status) ]]; then
    echo "velorin is installed already: removing it first"
    dpkg_waiting --purge velorin || { fail "could not remove the velorin installed before"; exit 1; }
fi
# A file that is there without the package would be overwritten, then removed with it.
for path in "${files[@]}"; do
    [[ ! -e $path && ! -L $path ]] || { fail "$path exists before the package is installed"; exit 1; }
done
absent_dirs=()
for path in "${paths[@]}"; do
    [[ $path == */ && ! -e $path ]] && absent_dirs+=("${path%/}")
done

installed=1
dpkg_waiting --install "$deb" || { fail "dpkg --install failed"; exit 1; }

expected_version="velorin-convert ${version%-*}"
[[ $(/usr/bin/velorin-convert --version 2>&1) == "$expected_version" ]] ||
    fail "velorin-convert --version: $(/usr/bin/velorin-convert --version 2>&1)"

# Two minutes of MPEG audio are split among workers: the installed program must find its own
# worker in /usr/libexec/velorin and write the same bytes as the program in the build.
"$make_mp3" "$work/in.mp3" 130 128 2 || fail "could not make an MP3"
if /usr/bin/velorin-convert --split 2 -o "$work/installed.wav" "$work/in.mp3" 2>"$work/convert.err"; then
    grep -q 'decoded in one piece' "$work/convert.err" &&
        fail "the installed velorin-convert did not split: $(<"$work/convert.err")"
    "$built_convert" -q --split 1 -o "$work/built.wav" "$work/in.mp3" ||
        fail "the built velorin-convert failed"
    cmp -s "$work/installed.wav" "$work/built.wav" ||
        fail "the installed velorin-convert wrote other bytes than the built one"
else
    fail "the installed velorin-convert failed: $(<"$work/convert.err")"
fi

for page in velorin-convert Velorin-1.00; do
    [[ $(man -w "$page" 2>&1) == "/usr/share/man/man1/$page.1.gz" ]] ||
        fail "man -w $page: $(man -w "$page" 2>&1)"
done

missing=$(ldd /usr/bin/Velorin-1.00 /usr/bin/velorin-convert \
    /usr/libexec/velorin/velorin-decode-part | grep 'not found')
[[ -z $missing ]] || fail "unresolved libraries: $missing"
# The dialog runs until it is closed: still running after a few seconds on a real X server
# means Qt found its platform plugin and the dialog's resources loaded.
if command -v xvfb-run >/dev/null; then
    xvfb-run -a env QT_QPA_PLATFORM=xcb timeout 5 /usr/bin/Velorin-1.00 >"$work/gui.log" 2>&1
    result=$?
    ((result == 124)) || fail "Velorin-1.00 ended with $result within 5 s: $(<"$work/gui.log")"
else
    echo "xvfb-run is missing: Velorin-1.00 is not started"
fi

dpkg_waiting --remove velorin || fail "dpkg --remove failed"
installed=0
# CPack's ldconfig call makes a postrm, and dpkg keeps a package with one as config-files until
# it is purged, which that script's purge step needs; the package has no configuration files,
# so nothing of it is left but that record.
[[ $(installed_status) == 'unknown ok not-installed' || -z $(installed_status) ||
    $(installed_status) == 'deinstall ok config-files' ]] ||
    fail "after dpkg --remove, velorin is '$(installed_status)'"
for path in "${files[@]}" "${absent_dirs[@]}"; do
    [[ ! -e $path && ! -L $path ]] || fail "$path is left after dpkg --remove"
done
[[ $(installed_status) != 'deinstall ok config-files' ]] || dpkg_waiting --purge velorin ||
    fail "dpkg --purge failed"
exit $status
