#!/usr/bin/env bash
# Installs the Debian packages named on the command line that are missing.
# As root it runs apt-get; otherwise it prints the one line to run as root, and fails.
set -eu
missing=()
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
# A package of another architecture (wine32:i386) needs that architecture added first.
arches=()
for p in "${missing[@]}"; do
  case $p in
    *:*) arch=${p##*:}
         if [ "$arch" != "$(dpkg --print-architecture)" ] &&
            ! dpkg --print-foreign-architectures | grep -qx "$arch" &&
            [[ " ${arches[*]} " != *" $arch "* ]]; then
           arches+=("$arch")
         fi ;;
  esac
done
# No questions: the packages ask none that matter, and without a terminal debconf would say
# at length that it cannot ask them.
install="DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  for arch in ${arches[@]+"${arches[@]}"}; do dpkg --add-architecture "$arch"; done
  apt-get -o DPkg::Lock::Timeout=600 update -qq
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
else
  add_su="" add_sudo=""
  for arch in ${arches[@]+"${arches[@]}"}; do
    add_su+="dpkg --add-architecture $arch && "
    add_sudo+="sudo dpkg --add-architecture $arch && "
  done
  with_su="with su (it asks for root's password):
  su -c '${add_su}apt-get update && $install'"
  with_sudo="with sudo:
  ${add_sudo}sudo apt-get update && sudo $install"
  # The line that works here comes first.
  if command -v sudo >/dev/null 2>&1; then
    ways="$with_sudo
or, $with_su"
  else
    ways="$with_su
or, where sudo is set up, $with_sudo"
  fi
  cat >&2 <<MESSAGE
These Debian packages are missing: ${missing[*]}
Install them as root, $ways
then run the same make command again.
MESSAGE
  exit 1
fi
