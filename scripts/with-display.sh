#!/usr/bin/env bash
# Runs a command with a private X server (Xvfb) and window manager (openbox), and stops both when the
# command ends, however it ends. An existing DISPLAY is not used: tests get a clean screen of their own.
#   scripts/with-display.sh COMMAND [ARGS...]
set -uo pipefail
workdir=$(mktemp -d /tmp/vorl-display-XXXXXX)
xvfb_pid="" wm_pid="" dbus_pid=""
cleanup() {
  for pid in $wm_pid $xvfb_pid $dbus_pid; do kill "$pid" 2>/dev/null; done
  for pid in $wm_pid $xvfb_pid $dbus_pid; do wait "$pid" 2>/dev/null; done
  rm -rf "$workdir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Xvfb picks a free display number itself and writes it to the descriptor.
exec 3>"$workdir/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp >"$workdir/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
# A loaded machine can take seconds to start either server; tests must not begin before both are up.
for _ in $(seq 600); do
  [ -s "$workdir/display" ] && break
  sleep 0.05
done
if [ ! -s "$workdir/display" ]; then
  echo "with-display: Xvfb did not start" >&2
  cat "$workdir/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(cat "$workdir/display")"
unset WAYLAND_DISPLAY
export GDK_BACKEND=x11

# A session bus of our own, so the engine and the toolkit do not reach the desktop's.
if command -v dbus-daemon >/dev/null; then
  eval "$(dbus-daemon --session --fork --print-address=1 --print-pid=1 | { read -r a; read -r p; echo "export DBUS_SESSION_BUS_ADDRESS='$a'; dbus_pid=$p"; })"
fi

openbox --sm-disable >"$workdir/openbox.log" 2>&1 &
wm_pid=$!
wm_ready=""
for _ in $(seq 600); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    wm_ready=1
    break
  fi
  sleep 0.05
done
if [ -z "$wm_ready" ]; then
  echo "with-display: openbox did not start" >&2
  cat "$workdir/openbox.log" >&2
  exit 1
fi

"$@"
