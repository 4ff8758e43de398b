#!/usr/bin/env bash
# Makes sure the Debian packages the build needs are present: installs them as root, names them otherwise.
# With package names as arguments, those are the ones made sure of (`make deb` names its own).
set -euo pipefail
need=()
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
packages=("$@")
[ ${#packages[@]} -gt 0 ] || packages=(g++ cmake make libgtest-dev libbenchmark-dev pkg-config
  libical-dev python3-icalendar python3-pyte libtelnet-dev telnet lrzsz faketime groff-base)
for pkg in "${packages[@]}"; do
  have_pkg "$pkg" || need+=("$pkg")
done
# Wanted by tests that skip without them (chromium: the web page loaded headless); not when
# the caller named its own packages.
wanted=()
if [ $# -eq 0 ]; then
  for pkg in chromium; do
    have_pkg "$pkg" || wanted+=("$pkg")
  done
fi
[ ${#need[@]} -eq 0 ] && [ ${#wanted[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  if [ ${#need[@]} -gt 0 ]; then
    echo "Installing missing packages: ${need[*]}"
    apt-get install -y -qq "${need[@]}"
  fi
  if [ ${#wanted[@]} -gt 0 ]; then
    echo "Installing packages some tests use: ${wanted[*]}"
    apt-get install -y -qq "${wanted[@]}" ||
      echo "Could not install ${wanted[*]}: the tests that use them are skipped" >&2
  fi
elif [ ${#need[@]} -gt 0 ]; then
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get install ${need[*]} ${wanted[*]}" >&2
  exit 1
else
  echo "The tests that use ${wanted[*]} are skipped; install with: sudo apt-get install ${wanted[*]}" >&2
fi
