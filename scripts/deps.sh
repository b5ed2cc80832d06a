#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Vornaly needs.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-multimedia-dev libqt6opengl6-dev qt6-qpa-plugins
  libjpeg62-turbo-dev libfontconfig-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  libgtest-dev libgmock-dev libbenchmark-dev
  libgif-dev imagemagick gifsicle libmagick++-6.q16-dev
  xdg-utils
  dpkg-dev file desktop-file-utils appstream shared-mime-info librsvg2-bin
  xvfb xauth xdotool x11-utils x11-apps twm libxcb-res0-dev
  clang libclang-rt-14-dev
  fonts-dejavu-core
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
