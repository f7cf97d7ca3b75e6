#!/usr/bin/env bash
# Runs a command on an X display of its own: a private Xvfb that lives as
# long as the command. Windowed tests run side by side then never see each
# other's windows: no pointer crossing into a window when another one closes
# above it, no focus taken by a window that opens. ctest runs every `window`
# test through this (tests/CMakeLists.txt).
#
# Only under PARKADE_XVFB (as scripts/test.sh sets it) and when Xvfb is
# installed; otherwise, and for listing a program's tests, the command runs
# on the display it was given.
set -u

case " $* " in
  *" --gtest_list_tests"*) exec "$@" ;;
esac
if [ -z "${PARKADE_XVFB:-}" ] || ! command -v Xvfb >/dev/null 2>&1; then
  exec "$@"
fi

dir=$(mktemp -d "${TMPDIR:-/tmp}/parkade-display-XXXXXX")
pid=
cleanup() {
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

# -displayfd: the server takes a free display number and writes it once it
# accepts clients, so parallel starts never race for a number.
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
pid=$!
for _ in $(seq 1 1000); do
  [ -s "$dir/display" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.01
done
number=$(head -n 1 "$dir/display" 2>/dev/null)
if [ -z "$number" ]; then
  echo "own-display: Xvfb did not start:" >&2
  cat "$dir/xvfb.log" >&2
  exit 1
fi

DISPLAY=":$number" "$@"
