#!/usr/bin/env bash
# Installs the Debian packages Quarrifex needs to build, run and test; does nothing when they are
# all there already.
set -euo pipefail

packages=(cmake make g++ pkg-config libsdl2-dev libpng-dev zlib1g-dev nlohmann-json3-dev hershey-fonts-data
          libgtest-dev libgmock-dev libbenchmark-dev xvfb xfonts-base xdotool x11-apps libx11-dev openbox
          libxtst-dev libavcodec-dev libavformat-dev libavutil-dev libswscale-dev
          pulseaudio pulseaudio-utils libasound2-plugins pipewire pipewire-pulse wireplumber pipewire-bin dbus
          appstream desktop-file-utils dpkg-dev file lintian librsvg2-bin
          clang-14 libclang-rt-14-dev clang-format
          emscripten chromium chromium-driver python3-selenium python3-websocket python3-pil)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    sudo=()
else
    sudo=(sudo)
fi
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
