#!/usr/bin/env bash
# Sets up and runs the client against the built-in demo operator site on loopback:
#   1. installs what is missing and builds with the demo preset (build-demo/, program folder
#      build-demo/program);
#   2. writes a demo config.ini beside the program when there is none;
#   3. starts the demo site (request log: build-demo/demo-site.log) and the client, and stops the site
#      when the client ends.
# Without a display (no DISPLAY or WAYLAND_DISPLAY) the client runs on a private X server instead and
# takes a scripted tour: start window, login page, game window, a page's message, back to the login
# window. A screenshot of each step goes into the folder printed at the end (or the one given):
#   scripts/run.sh [--tour] [--screenshots FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

tour=0
shots=""
while [ $# -gt 0 ]; do
  case "$1" in
    --tour) tour=1 ;;
    --screenshots) shots="$2"; shift ;;
    --inside-display) inside_display=1 ;;
    *) echo "usage: scripts/run.sh [--tour] [--screenshots FOLDER]" >&2; exit 2 ;;
  esac
  shift
done

build=$root/build-demo
program=$build/program

if [ -z "${inside_display:-}" ]; then
  scripts/install-deps.sh
  scripts/build.sh --preset demo
  if [ ! -f "$program/config.ini" ]; then
    # The launch values a launcher would leave beside the program; the demo page shows them.
    printf '[vorl]\nuid=10001\nfilename=s1\ntoken=demo-%s\n' "$(date +%s)" >"$program/config.ini"
    echo "run: wrote a demo launch settings file, $program/config.ini"
  fi
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    tour=1
  fi
  if [ "$tour" = 1 ]; then
    [ -n "$shots" ] || shots=$build/tour-screenshots/$(date +%Y%m%d-%H%M%S)
    mkdir -p "$shots"
    shots=$(cd "$shots" && pwd)
    exec scripts/with-display.sh "$0" --inside-display --tour --screenshots "$shots"
  fi
fi

site_pid="" client_pid=""
cleanup() {
  for pid in $client_pid $site_pid; do kill "$pid" 2>/dev/null || true; done
  for pid in $client_pid $site_pid; do wait "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT
trap 'exit 130' INT TERM

site_args=(--log "$build/demo-site.log")
[ "$tour" = 1 ] && site_args+=(--remote)
coproc SITE { exec "$build/tools/demo-site/vorl-demo-site" "${site_args[@]}" 2>&1; }
site_pid=$SITE_PID
if ! read -r -t 10 ready <&"${SITE[0]}" || [[ "$ready" != *ready* ]]; then
  echo "run: the demo site did not start: ${ready:-no answer}" >&2
  exit 1
fi
echo "run: $ready (log: $build/demo-site.log)"

if [ "$tour" = 0 ]; then
  "$program/vorl" &
  client_pid=$!
  wait "$client_pid" || true
  client_pid=""
  exit 0
fi

# ---- the tour ----------------------------------------------------------------------------------------
operator=$(sed -n 's/.*kOperatorHost\[\] = "\(.*\)";/\1/p' "$build/generated/build_config.h")
game=$(sed -n 's/.*kGameHost\[\] = "\(.*\)";/\1/p' "$build/generated/build_config.h")
step=0
shot() {
  step=$((step + 1))
  sleep "${2:-0.8}"
  import -window root "$shots/$step-$1.png"
  echo "run: screenshot $shots/$step-$1.png"
}
# Waits until a visible window named $1 in its class hint (the instance) exists; prints its id.
wait_window() {
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --classname "^$1\$" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  echo "run: no $1 window appeared" >&2
  return 1
}
push() {  # role, action JSON
  curl -s -X POST --data "$2" "http://$operator/__remote/push?role=$1" >/dev/null
}
"$program/vorl" &
client_pid=$!

start=$(wait_window Game_start)
shot start-window 0.3
wait_window Game_login >/dev/null
shot login-page 1.5

push login '{"do":"navigate","url":"http://'"$game"'/wd/client?m=game&sid=1|%E4%B8%80%E5%8C%BA|%E5%8B%87%E8%80%85"}'
game_window=$(wait_window Game_client)
shot game-window 2

push game '{"do":"toast","text":"你好，勇者！"}'
shot toast 0.8

# The game window's close button, at the right end of its caption band, brings back the login window.
eval "$(xdotool getwindowgeometry --shell "$game_window")"
xdotool mousemove $((X + WIDTH - 23)) $((Y + 18)) click 1
wait_window Game_login >/dev/null
shot back-to-login 1.5

# The start window's own close button ends the client: 14 pixels of shadow, then its caption band.
eval "$(xdotool getwindowgeometry --shell "$start")"
xdotool mousemove $((X + WIDTH - 14 - 24)) $((Y + 14 + 18)) click 1
for _ in $(seq 100); do
  kill -0 "$client_pid" 2>/dev/null || break
  sleep 0.1
done
wait "$client_pid" && status=0 || status=$?
client_pid=""
echo "run: the client ended with exit code $status; screenshots in $shots"
