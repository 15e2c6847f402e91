#!/usr/bin/env bash
# The one list of Debian 12 packages that building, running and testing need, and the step
# that installs whichever of them are missing. Sourced by run.sh and test.sh.
QUILL_PACKAGES=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-image-dev libglew-dev libglm-dev
  liblua5.2-dev libluabind-dev libboost-dev
  libimgui-dev libvorbis-dev
  libgtest-dev libgmock-dev libbenchmark-dev libmimalloc-dev
  libfreetype-dev fonts-dejavu-core fonts-dejavu-extra libpng-dev
  xvfb xauth libgl1-mesa-dri libglx-mesa0 xdotool
)

quill_install_packages() {
  local missing=()
  local p
  for p in "${QUILL_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}
