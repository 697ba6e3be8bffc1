#!/usr/bin/env bash
# Installs the game's picture set, the Fluent Emoji Flat icons (MIT, Microsoft) in the Iconify
# JSON format, from the npm registry into build/icons, when it is not there yet. The game reads
# build/icons/node_modules/@iconify-json/fluent-emoji-flat/icons.json (or the file named by
# GRIM_ICON_SET); without it the game draws generated shapes. The build then writes the few icons
# the look table uses into build/<preset>/grimholt-icons.json (tools/icon_subset), which the game
# reads first, as the whole set takes long to read. Usage: scripts/icons.sh
set -uo pipefail
cd "$(dirname "$0")/.."
package="@iconify-json/fluent-emoji-flat@1.2.6"
dest=build/icons
[ -f "$dest/node_modules/@iconify-json/fluent-emoji-flat/icons.json" ] && exit 0
if ! command -v npm >/dev/null 2>&1; then
  echo "npm is missing: the icon set $package is not installed, the game draws generated shapes" >&2
  exit 0
fi
mkdir -p "$dest"
[ -f "$dest/package.json" ] || echo '{"name": "grimholt-icons", "private": true}' > "$dest/package.json"
echo "Installing the icon set $package into $dest"
if ! npm install --prefix "$dest" --no-audit --no-fund --no-save --loglevel=error "$package"; then
  echo "Could not install the icon set $package: the game draws generated shapes" >&2
fi
exit 0
