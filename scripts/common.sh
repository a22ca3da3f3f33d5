# Shared by the set-up scripts: installing what is missing and building.

say() { printf '==> %s\n' "$*"; }

# Installs the Debian packages that are not installed yet; does nothing when all are.
ensure_packages() {
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    if ((${#missing[@]} == 0)); then
        say "packages present: $*"
        return
    fi
    say "installing: ${missing[*]}"
    local sudo=()
    [[ $(id -u) -eq 0 ]] || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
}

# dpkg-dev and xz-utils unpack Debian's source of lame, which the build compiles its decoder from.
readonly BUILD_PACKAGES=(g++ cmake make ninja-build pkg-config libmp3lame-dev libsoxr-dev qt6-base-dev libgl-dev llvm
    dpkg-dev xz-utils)
# ffmpeg writes streams the tests convert, and lame's decoder says what their WAVs must be.
readonly TEST_PACKAGES=(libgtest-dev libgmock-dev desktop-file-utils appstream xvfb xauth xdotool imagemagick
    openbox x11-utils man-db groff-base lintian python3-pyatspi at-spi2-core dbus weston qt6-wayland
    ffmpeg lame)

# configure_and_build DIR GENERATOR [cmake options...]
configure_and_build() {
    local dir=$1 generator=$2
    shift 2
    # A build folder cannot change its generator: one made with another starts afresh.
    if [[ -f $ROOT/$dir/CMakeCache.txt ]] &&
        ! grep -qx "CMAKE_GENERATOR:INTERNAL=$generator" "$ROOT/$dir/CMakeCache.txt"; then
        rm -rf "${ROOT:?}/$dir"
    fi
    say "configuring $dir ($generator)"
    cmake -S "$ROOT" -B "$ROOT/$dir" -G "$generator" "$@" >/dev/null
    say "building $dir"
    cmake --build "$ROOT/$dir" -j "$(nproc)"
}
