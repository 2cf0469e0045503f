#!/usr/bin/env bash
# Installs the Debian packages needed to build, run and test Orvenda 2.
# Only packages that are missing are installed; nothing else is downloaded.
set -euo pipefail

packages=(
    build-essential
    cmake
    qt6-base-dev
    qt6-qpa-plugins
    libgl-dev
    libgtest-dev
    libgmock-dev
    libbenchmark-dev
    liberfa-dev
    desktop-file-utils
    appstream
    dpkg-dev
    file
    clang-14
    libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
