#!/usr/bin/env bash
# Runs a test program of the Qt backend in its own network namespace (only "lo" up: the
# browser engine must not reach out) with an X server of its own (Xvfb picks a free display).
# Xvfb is stopped by its pid when the script ends. Exit status 77: no namespace here.
# QT_ENV_SCREEN sets the screen (default 1280x1024x24); QT_ENV_WM=openbox runs that window
# manager on the display too (stopped the same way). QT_ENV_LEFT_FAILS=1: a process left
# running after the program (ended then) fails the run.
#
#   qt-env.sh <program> [arguments...]
set -euo pipefail

if [ "${QT_ENV_INNER:-}" != 1 ]; then
  export QT_ENV_INNER=1
  # A process namespace of its own as well where one can be made: this script is its first
  # process, so nothing the program started (the browser engine's helpers, say) outlives it
  # and keeps CTest waiting on the output pipe.
  for flags in -npf -rnpf -n -rn; do
    if unshare $flags --mount-proc true 2>/dev/null; then
      exec unshare $flags --mount-proc "$0" "$@"
    elif [ "${flags#*p}" = "$flags" ] && unshare $flags true 2>/dev/null; then
      exec unshare $flags "$0" "$@"
    fi
  done
  echo "qt-env: no network namespace can be made here" >&2
  exit 77
fi

ip link set lo up

world=$(mktemp -d /tmp/qt-env.XXXXXX)
# The X server's shared files kept to this world: from a pid namespace of its own, Xvfb cannot
# see that another world's server holds a display's lock, so it takes the same number, and two
# servers starting together then write one compiled keymap (/var/lib/xkb/server-N.xkm) and one
# socket file: "XKB: Failed to compile keymap". Only with a mount namespace of our own (pid 1).
if [ "$$" = 1 ]; then
  for shared in /var/lib/xkb /tmp/.X11-unix; do
    [ -d "$shared" ] || continue
    mkdir -p "$world/x$shared" && chmod 1777 "$world/x$shared" &&
      mount --bind "$world/x$shared" "$shared" 2>/dev/null || true
  done
fi
xvfb_pid=""
wm_pid=""
# stop <pid>: asks it to end, and makes it after 5 s.
stop() {
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 50); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
cleanup() {
  local status=$?
  [ -n "$wm_pid" ] && stop "$wm_pid"
  [ -n "$xvfb_pid" ] && stop "$xvfb_pid"
  # As the namespace's first process, name and end whatever is left in it.
  if [ "$$" = 1 ]; then
    # What an ending process still finishes (a zombie is gone already) is waited for briefly.
    for _ in $(seq 50); do
      ps -e -o pid=,stat=,comm= >"$world/left" 2>/dev/null
      awk '$1 != 1 && $3 != "ps" && $2 !~ /^Z/ { found = 1 } END { exit !found }' "$world/left" || break
      sleep 0.1
    done
    left=$(awk '$1 != 1 && $3 != "ps" { print $1, $3 }' "$world/left")
    if [ -n "$left" ]; then
      echo "qt-env: left running after the test, ended now:" $left >&2
      kill -KILL -1 2>/dev/null || true
      [ "${QT_ENV_LEFT_FAILS:-}" = 1 ] && [ $status = 0 ] && status=1
    fi
  fi
  rm -rf "$world"
  exit $status
}
trap cleanup EXIT
trap 'exit 143' TERM INT

Xvfb -displayfd 3 -screen 0 "${QT_ENV_SCREEN:-1280x1024x24}" -nolisten tcp -noreset 3>"$world/display" \
  >"$world/xvfb.log" 2>&1 &
xvfb_pid=$!
# Generous limits: on a busy machine the server and the window manager may take a while.
for _ in $(seq 1200); do
  [ -s "$world/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.05
done
[ -s "$world/display" ] || { echo "qt-env: Xvfb did not start" >&2; cat "$world/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$world/display")"
export QT_QPA_PLATFORM=xcb
mkdir -p "$world/home" "$world/runtime"
chmod 700 "$world/runtime"
export HOME="$world/home" XDG_RUNTIME_DIR="$world/runtime"

if [ "${QT_ENV_WM:-}" = openbox ]; then
  command -v openbox >/dev/null || { echo "qt-env: openbox is missing" >&2; exit 77; }
  openbox --sm-disable >"$world/openbox.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 600); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    kill -0 "$wm_pid" 2>/dev/null || break
    sleep 0.1
  done
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' \
    || { echo "qt-env: openbox did not start" >&2; cat "$world/openbox.log" >&2; exit 1; }
fi

status=0
"$@" || status=$?
exit $status
