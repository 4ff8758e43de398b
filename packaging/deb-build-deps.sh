#!/usr/bin/env bash
# The packages `make deb` needs: the packaging tools and debian/control's Build-Depends, made
# sure of as tools/setup-deps.sh makes sure of the build's.
set -euo pipefail
cd "$(dirname "$0")/.."
build_deps=$(sed -n '/^Build-Depends:/,/^[A-Z][A-Za-z-]*:/p' debian/control |
  sed '1s/^Build-Depends://;/^[A-Z][A-Za-z-]*:/d' | tr ',' '\n' |
  sed 's/([^)]*)//;s/^[[:space:]]*//;s/[[:space:]]*$//' | grep -v -e '^$' -e '^debhelper-compat$')
# shellcheck disable=SC2086
exec bash tools/setup-deps.sh dpkg-dev debhelper lintian $build_deps
