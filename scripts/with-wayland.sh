#!/usr/bin/env bash
# Runs a command inside a private headless Wayland session with XWayland, as a player's GNOME, KDE or
# Weston desktop gives it, and stops the compositor (and its XWayland) when the command ends, however it
# ends. The command sees WAYLAND_DISPLAY and DISPLAY (XWayland) as on such a desktop; an existing
# DISPLAY or WAYLAND_DISPLAY is not used.
#   VORL_WAYLAND_COMPOSITOR=mutter (default) | kwin | weston
#   scripts/with-wayland.sh COMMAND [ARGS...]
set -uo pipefail
compositor=${VORL_WAYLAND_COMPOSITOR:-mutter}
workdir=$(mktemp -d /tmp/vorl-wayland-XXXXXX)
compositor_pid="" dbus_pid=""
cleanup() {
  [ -s "$workdir/announce.pid" ] && kill "$(cat "$workdir/announce.pid")" 2>/dev/null
  for pid in $compositor_pid $dbus_pid; do kill "$pid" 2>/dev/null; done
  for pid in $compositor_pid $dbus_pid; do wait "$pid" 2>/dev/null; done
  rm -rf "$workdir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

unset DISPLAY WAYLAND_DISPLAY GDK_BACKEND
export XDG_RUNTIME_DIR="$workdir/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# A session bus of our own: the compositor asks it for services a desktop session has, and the
# engine and the toolkit must not reach the desktop's.
eval "$(dbus-daemon --session --fork --print-address=1 --print-pid=1 | { read -r a; read -r p; echo "export DBUS_SESSION_BUS_ADDRESS='$a'; dbus_pid=$p"; })"

socket=vorl-wayland-0
log="$workdir/compositor.log"
session_env="$workdir/session.env"
# mutter and kwin give the programs they start the session's DISPLAY and XAUTHORITY (their XWayland
# admits only holders of its key); this one writes them down and stays until its compositor is stopped.
announce="$workdir/announce.sh"
# Its end ends the compositor's session too, which is how the session is stopped first.
printf '#!/bin/sh\necho $$ >"%s"\nprintf "DISPLAY=%%s\\nXAUTHORITY=%%s\\n" "$DISPLAY" "${XAUTHORITY:-}" >"%s.part"\nmv "%s.part" "%s"\nexec sleep 100000\n' \
  "$workdir/announce.pid" "$session_env" "$session_env" "$session_env" >"$announce"
chmod +x "$announce"
case "$compositor" in
  mutter)
    mutter --headless --wayland --virtual-monitor 1920x1080 --wayland-display="$socket" --sm-disable \
      -- "$announce" >"$log" 2>&1 &
    ;;
  kwin)
    # Debian gives kwin_wayland the capability to raise its limits; where the session may not hold
    # it (containers), the program cannot even start, so a copy without it runs instead.
    cp /usr/bin/kwin_wayland "$workdir/kwin_wayland"
    "$workdir/kwin_wayland" --virtual --xwayland --socket "$socket" --width 1920 --height 1080 \
      --exit-with-session "$announce" >"$log" 2>&1 &
    ;;
  weston)
    # Weston starts its XWayland when the first X client comes, and names the display in its log.
    weston --backend=headless-backend.so --xwayland --socket="$socket" --width=1920 --height=1080 \
      --idle-time=0 >"$log" 2>&1 &
    ;;
  *)
    echo "with-wayland: unknown compositor '$compositor' (mutter, kwin or weston)" >&2
    exit 1
    ;;
esac
compositor_pid=$!

session_x() {
  if [ "$compositor" = weston ]; then
    local display
    display=$(grep -oE 'xserver listening on display :[0-9]+' "$log" 2>/dev/null | grep -oE ':[0-9]+' | head -1)
    [ -n "$display" ] && echo "DISPLAY=$display"
  else
    grep -q '^XAUTHORITY=' "$session_env" 2>/dev/null && cat "$session_env"
  fi
}

# Usable once the Wayland socket is there and XWayland answers on the session's display.
ready=""
for _ in $(seq 600); do
  if ! kill -0 "$compositor_pid" 2>/dev/null; then
    echo "with-wayland: $compositor ended before its session was up" >&2
    break
  fi
  if x_env=$(session_x) && [ -S "$XDG_RUNTIME_DIR/$socket" ] && env $x_env xprop -root >/dev/null 2>&1; then
    ready=1
    break
  fi
  sleep 0.05
done
if [ -z "$ready" ]; then
  echo "with-wayland: $compositor gave no Wayland session with XWayland" >&2
  cat "$log" >&2
  exit 1
fi
export $x_env
[ -n "${XAUTHORITY:-}" ] || unset XAUTHORITY
export WAYLAND_DISPLAY="$socket" VORL_WAYLAND_SESSION="$compositor"
"$@"
