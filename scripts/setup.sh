#!/bin/sh
# Installs the Debian packages Tamborel needs to build and test, skipping
# everything already installed (so a prepared machine never touches apt).
#   scripts/setup.sh          the build, the test run (scripts/test.sh; xdg-utils
#                             and file: the host test of how Help opens) and the
#                             documented scripts (x11-utils, python3: the editor
#                             measurement and the comparisons with older revisions)
#   scripts/setup.sh --fuzz   and clang with libFuzzer (scripts/fuzz.sh)
set -eu

packages="build-essential cmake ninja-build pkg-config git juce-modules-source
libasound2-dev libfreetype-dev libx11-dev libxext-dev libxrandr-dev libxinerama-dev
libxcursor-dev libxrender-dev libxtst-dev libxdamage-dev libpng-dev libjpeg-dev zlib1g-dev libflac-dev
libvorbis-dev libogg-dev libgtest-dev libbenchmark-dev
jalv jackd2 xvfb xauth x11-utils python3 lilv-utils lv2-dev sordi ccache fonts-inter xdg-utils file"

if [ "${1:-}" = "--fuzz" ]; then
    packages="$packages clang libfuzzer-14-dev"
fi

missing=
for package in $packages; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $package"
    fi
done

if [ -z "$missing" ]; then
    echo "setup: all packages present"
    exit 0
fi

echo "setup: installing$missing"
if [ "$(id -u)" -eq 0 ]; then
    as_root=
elif command -v sudo >/dev/null; then
    as_root=sudo
else
    echo "setup: need root or sudo to install:$missing" >&2
    exit 1
fi

# jackd2 asks about realtime priority; the answer does not matter here.
echo "jackd2 jackd/tweak_rt_limits boolean false" | $as_root debconf-set-selections 2>/dev/null || true
export DEBIAN_FRONTEND=noninteractive
$as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
# shellcheck disable=SC2086
$as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
