#!/usr/bin/env bash
# Makes the one wine prefix of the Windows tests, in the build folder of the
# Windows program, unless it is there: no display, no messages of wine, and
# without the Mono and Gecko installers (the tests need neither).
#
#   wine_prefix.sh PREFIX        makes it and starts its server
#   wine_prefix.sh PREFIX stop   stops its server
set -euo pipefail
export WINEPREFIX="${1:?usage: wine_prefix.sh PREFIX}"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
if [ "${2:-}" = stop ]; then
  wineserver --kill 2>/dev/null || true
  echo "wine server of $WINEPREFIX stopped"
  exit 0
fi
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot --init >/dev/null 2>&1 || true
  wineserver --wait || true
fi
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "wineboot made no prefix in $WINEPREFIX" >&2
  exit 1
fi
# One server for all the runs that follow, started here rather than by
# several of them at once, and kept until "wine_prefix.sh PREFIX stop" ends
# it (a server that ends while a run starts fails that run).
wineserver --persistent 2>/dev/null || true
# The first program of a server starts wine's services, which keep the
# standard streams they were given: here the null device, not the pipes of a
# test that would then wait for them to close.
wine cmd.exe /c exit 0 </dev/null >/dev/null 2>&1 || true
echo "wine prefix: $WINEPREFIX"
