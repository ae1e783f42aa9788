#!/usr/bin/env bash
# Installs every Debian package Knockabout needs to build, run and test.
# Idempotent: does nothing when everything is present; runs `apt-get update` once,
# and only when a package is missing; uses sudo only when not already root.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libepoxy-dev libimgui-dev
  libbullet-dev librecast-dev nlohmann-json3-dev libsqlite3-dev
  libcurl4-openssl-dev libcpp-httplib-dev libcli11-dev libspdlog-dev
  libglm-dev libstb-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-wqy-microhei xvfb xauth
  libgl1-mesa-dri libegl1 libegl-mesa0
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#PACKAGES[@]} packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

echo "install-deps: installing ${missing[*]}"
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
