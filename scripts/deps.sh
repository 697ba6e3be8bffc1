#!/usr/bin/env bash
# Installs the Debian packages the build needs (the game's two sound sets among them), when they
# are missing, and the icon set (scripts/icons.sh).
# Usage: scripts/deps.sh
set -euo pipefail

packages=(build-essential cmake pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          libsqlite3-dev libgmp-dev libcurl4-openssl-dev nlohmann-json3-dev zlib1g-dev
          libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libasound2-dev fonts-noto-cjk fonts-noto-core ca-certificates xvfb xdotool
          nats-server libnats-dev libsodium-dev libstb-dev heroes-sound-effects colobot-common-sounds)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
"$(dirname "$0")/icons.sh"
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then sudo_cmd=(sudo); else
    echo "Cannot install packages without root. Please install: ${missing[*]}" >&2; exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
if ! "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; then
  "${sudo_cmd[@]}" apt-get update && "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}" || {
    echo "Could not install: ${missing[*]}" >&2; exit 1; }
fi
