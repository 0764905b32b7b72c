#!/usr/bin/env bash
# Installs every Debian package that building, running and testing the project needs.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends \
  build-essential cmake ninja-build pkg-config \
  qt6-base-dev qt6-base-dev-tools libqt6printsupport6 \
  libgl-dev libglx-dev \
  libgtest-dev libgmock-dev googletest \
  libsqlite3-dev sqlite3 \
  poppler-utils xvfb xauth xclip fonts-dejavu-core xdg-utils
