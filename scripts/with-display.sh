#!/usr/bin/env bash
# Runs a command with a private X server (Xvfb) and window manager (openbox), and stops both when the
# command ends, however it ends. An existing DISPLAY is not used: tests get a clean screen of their own.
# With VORL_DISPLAY_COMPOSITOR=1 a compositing manager (xcompmgr) runs on that screen too, so windows
# with per-pixel alpha show translucent; without it the screen does not composite, as on a plain X11
# desktop. With VORL_DISPLAY_SCALE=N (1 to 4) the desktop is scaled N times, as on a high-density
# screen: GDK_SCALE=N, and a screen N times larger each way, so windows have the room they have at 1.
#   scripts/with-display.sh COMMAND [ARGS...]
set -uo pipefail
workdir=$(mktemp -d /tmp/vorl-display-XXXXXX)
xvfb_pid="" wm_pid="" cm_pid="" dbus_pid=""
cleanup() {
  for pid in $cm_pid $wm_pid $xvfb_pid $dbus_pid; do kill "$pid" 2>/dev/null; done
  for pid in $cm_pid $wm_pid $xvfb_pid $dbus_pid; do wait "$pid" 2>/dev/null; done
  rm -rf "$workdir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

stop_servers() {
  for pid in $wm_pid $xvfb_pid; do kill "$pid" 2>/dev/null; done
  for pid in $wm_pid $xvfb_pid; do wait "$pid" 2>/dev/null; done
  wm_pid="" xvfb_pid=""
}

# Starts Xvfb on a display number it picks itself, then openbox on it; true once the window manager has
# announced itself. A loaded machine can take seconds for either, and tests must not begin before both.
start_servers() {
  : >"$workdir/display"
  exec 3>"$workdir/display"
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp >"$workdir/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 600); do
    grep -q '^[0-9][0-9]*$' "$workdir/display" 2>/dev/null && break
    kill -0 "$xvfb_pid" 2>/dev/null || return 1
    sleep 0.05
  done
  grep -q '^[0-9][0-9]*$' "$workdir/display" || return 1
  export DISPLAY=":$(cat "$workdir/display")"
  openbox --sm-disable >"$workdir/openbox.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 400); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    kill -0 "$wm_pid" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}

scale="${VORL_DISPLAY_SCALE:-1}"
case "$scale" in
  1 | 2 | 3 | 4) ;;
  *) echo "with-display: VORL_DISPLAY_SCALE must be 1 to 4, not '$scale'" >&2; exit 2 ;;
esac
screen="$((1920 * scale))x$((1080 * scale))x24"
if [ "$scale" != 1 ]; then export GDK_SCALE="$scale"; fi

unset WAYLAND_DISPLAY
export GDK_BACKEND=x11
# Two servers started at the same moment (test discovery runs in parallel during the build) can both
# pick the same free display number; the loser fails to listen, and a second try picks another.
started=""
for attempt in 1 2 3; do
  if start_servers; then
    started=1
    break
  fi
  echo "with-display: attempt $attempt to start Xvfb and openbox failed" >&2
  cat "$workdir/xvfb.log" "$workdir/openbox.log" >&2 2>/dev/null
  stop_servers
done
if [ -z "$started" ]; then
  echo "with-display: no X server with a window manager could be started" >&2
  exit 1
fi

# The compositing manager announces itself with a window of its name once it owns the screen's
# compositing selection, which is what toolkits ask.
if [ "${VORL_DISPLAY_COMPOSITOR:-}" = 1 ]; then
  xcompmgr >"$workdir/xcompmgr.log" 2>&1 &
  cm_pid=$!
  composited=""
  for _ in $(seq 400); do
    xwininfo -root -children 2>/dev/null | grep -q '"xcompmgr"' && composited=1 && break
    kill -0 "$cm_pid" 2>/dev/null || break
    sleep 0.05
  done
  if [ -z "$composited" ]; then
    echo "with-display: the compositing manager did not come up" >&2
    cat "$workdir/xcompmgr.log" >&2 2>/dev/null
    exit 1
  fi
fi

# A session bus of our own, so the engine and the toolkit do not reach the desktop's.
if command -v dbus-daemon >/dev/null; then
  eval "$(dbus-daemon --session --fork --print-address=1 --print-pid=1 | { read -r a; read -r p; echo "export DBUS_SESSION_BUS_ADDRESS='$a'; dbus_pid=$p"; })"
fi

"$@"
