#!/usr/bin/env bash
# Installs every build, test and run dependency from Debian's packages.
# Safe to run again: it installs only what is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ lld pkgconf ccache clang-format git
  qt6-base-dev qt6-declarative-dev qt6-declarative-dev-tools qt6-websockets-dev
  qt6-httpserver-dev qt6-svg-dev qt6-image-formats-plugins qcoro-qt6-dev qtkeychain-qt6-dev
  libsodium-dev libsqlite3-dev nlohmann-json3-dev libbenchmark-dev
  qml6-module-qtquick qml6-module-qtquick-window qml6-module-qtquick-controls
  qml6-module-qtquick-templates qml6-module-qtquick-layouts qml6-module-qtquick-shapes
  qml6-module-qtquick-dialogs qml6-module-qt-labs-folderlistmodel
  qml6-module-qtqml-workerscript qml6-module-qttest
  xvfb xauth libsecret-1-0 gnome-keyring dbus tzdata
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
