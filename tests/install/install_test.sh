#!/usr/bin/env bash
# `make install`'s rules staged under a DESTDIR: nothing lands outside it; the installed program
# finds its module and its sample there, and its --init makes a program directory --check
# passes; the man pages render with no warning (where groff is installed); and the systemd
# units verify (where systemd-analyze is installed).
# Usage: install_test.sh BUILD_FOLDER
set -euo pipefail
build=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
destdir=$stage/root
DESTDIR=$destdir cmake --install "$build" >"$stage/install.log" || fail "cmake --install: $(cat "$stage/install.log")"

# Nothing outside DESTDIR: every file written was written inside it, and what is inside it is
# every file installed (the manifest names them without DESTDIR).
grep -q "Installing: " "$stage/install.log" || fail "nothing installed: $(cat "$stage/install.log")"
while IFS= read -r line; do
  path=${line#-- *: }
  case $path in "$destdir"/*) ;; *) fail "installed outside DESTDIR: $line" ;; esac
done < <(grep -E '^-- (Installing|Up-to-date|Set runtime path)' "$stage/install.log")
diff <(sed "s#^#$destdir#" "$build/install_manifest.txt" | sort) <(find "$destdir" ! -type d | sort) ||
  fail "the files under DESTDIR are not the installed ones"

root=$destdir$prefix
for path in bin/tidewell lib/tidewell/tidewell-ics.so lib/tidewell/tidewell-call \
    share/man/man1/tidewell.1 share/man/man5/tidwel.cfg.5 share/tidewell/bbs/TIDWEL.CFG \
    share/tidewell/bbs/SCREENS/WELCOME.ANS share/tidewell/feeds/TOWN.ICS \
    share/tidewell/packages/wwiv.sh; do
  [ -f "$root/$path" ] || fail "not installed: $prefix/$path"
done

# The installed program, away from the build folder: --init, then --check of node 1 passes, and
# the iCalendar module is found where it was installed.
program=$stage/srv/tidewell
"$root/bin/tidewell" --init "$program" >"$stage/init.log" || fail "--init: $(cat "$stage/init.log")"
(cd "$program" && "$root/bin/tidewell" --check TIDWEL.CFG --node 1) >"$stage/check.log" ||
  fail "--check after --init: $(cat "$stage/check.log")"
grep -q "A call would run" "$stage/check.log" || fail "--check: $(cat "$stage/check.log")"
(cd "$program" && "$root/bin/tidewell" --import-ics TIDWEL.CFG "$root/share/tidewell/feeds/TOWN.ICS" \
  --as Town) >"$stage/import.log" 2>&1 || fail "--import-ics: $(cat "$stage/import.log")"
grep -q "added" "$stage/import.log" || fail "--import-ics: $(cat "$stage/import.log")"

# The man pages: no warning from groff (every kind of warning on), and man renders them. They
# run without a preloaded library (a suite run under libfaketime): man's sandbox refuses what
# libfaketime asks of the system.
if command -v groff >/dev/null; then
  for page in "$root/share/man/man1/tidewell.1" "$root/share/man/man5/tidwel.cfg.5"; do
    warnings=$(env -u LD_PRELOAD groff -ww -z -man -Tutf8 "$page" 2>&1) || fail "groff $page"
    [ -z "$warnings" ] || fail "groff warns on $page: $warnings"
    if command -v man >/dev/null; then
      warnings=$(env -u LD_PRELOAD MANWIDTH=80 man --warnings=w -l "$page" 2>&1 >/dev/null) ||
        fail "man -l $page: $warnings"
      [ -z "$warnings" ] || fail "man -l warns on $page: $warnings"
    fi
  done
else
  echo "groff is not installed: the man pages are not rendered"
fi

# The systemd units as installed, their ExecStart pointed at the staged script.
if command -v systemd-analyze >/dev/null; then
  units=$stage/units
  mkdir "$units"
  unitdir=$(sed -n 's/^TIDEWELL_SYSTEMD_UNIT_DIR:STRING=//p' "$build/CMakeCache.txt")
  case $unitdir in /*) ;; *) unitdir=$prefix/$unitdir ;; esac
  cp "$destdir$unitdir/tidewell.socket" "$destdir$unitdir/tidewell@.service" "$units/"
  sed -i "s#^ExecStart=$prefix/#ExecStart=$root/#" "$units/tidewell@.service"
  env -u LD_PRELOAD MANPATH="$root/share/man" SYSTEMD_LOG_LEVEL=warning \
    systemd-analyze verify "$units/tidewell.socket" "$units/tidewell@.service" >"$stage/verify.log" 2>&1 ||
    fail "systemd-analyze verify: $(cat "$stage/verify.log")"
  [ ! -s "$stage/verify.log" ] || fail "systemd-analyze verify says: $(cat "$stage/verify.log")"
else
  echo "systemd-analyze is not installed: the units are not verified"
fi
echo "installed and checked under $destdir$prefix"
