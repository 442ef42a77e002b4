#!/usr/bin/env bash
# The game's start and idle figures as a player meets them, measured on the real program under a
# private X server: when the window first shows a picture (the loading screen), when the scene is
# playing (the sky of the shipped scene shows), how many cores idle play takes with no edit window
# open (the game and its web processes, over a few seconds of wall time), and how much memory they
# hold then (proportional set sizes, so pages the processes share are counted once). Prints the
# machine's load average beside them: on a shared machine the wall times follow it.
# usage: startup_figures.sh <runnable tree> [idle seconds, default 10]
set -u
tree=$1
idle=${2:-10}
here=$(cd "$(dirname "$0")" && pwd)
e2e=$here/../tests/e2e
source "$e2e/xvfb.sh"
start_xvfb || exit 1
export SDL_AUDIODRIVER=dummy
game=
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null
  stop_xvfb
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
step() { timeout 5 "$@"; }
source "$e2e/game_window.sh"

now() { date +%s.%N; }
shots=$(mktemp -d)
started=$(now)
# Nothing of the game's holds this script's output open: its web processes may outlive it a moment.
(cd "$tree/Bin" && exec ./Game) >/dev/null 2>"$shots/stderr.txt" &
game=$!

picture=""
scene=""
r=0 g=0 b=0
deadline=$(echo "$started + 60" | bc)
while awk -v n="$(now)" -v d="$deadline" 'BEGIN { exit !(n < d) }'; do
  kill -0 "$game" 2>/dev/null || fail "the game ended at start: $(cat "$shots/stderr.txt")"
  id=$(window_id)
  if [ -n "$id" ] && import -window "$id" "$shots/shot.png" 2>/dev/null; then
    taken=$(now)
    if [ -z "$picture" ]; then
      bright=$(convert "$shots/shot.png" -colorspace Gray -format '%[fx:maxima]' info: 2>/dev/null)
      awk -v b="${bright:-0}" 'BEGIN { exit !(b > 0.5) }' && picture=$(echo "$taken - $started" | bc)
    fi
    read -r r g b <<<"$(patch_rgb "$shots/shot.png" 200x40+412+60)"
    if [ "${r:-0}" -ge 95 ] && [ "${r:-0}" -le 120 ] && [ "${b:-0}" -ge 205 ]; then
      scene=$(echo "$taken - $started" | bc)
      [ -z "$picture" ] && picture=$scene
      break
    fi
  fi
  sleep 0.02
done
[ -n "$scene" ] || fail "the scene never showed within a minute (the sky's patch was $r $g $b)"

# Every process of the game: itself and whatever it started (the web processes).
family() {
  local pids=$1 more
  more=$(pgrep -P "$1")
  for p in $more; do pids="$pids $(family "$p")"; done
  echo "$pids"
}
ticks() { # user + system clock ticks of the processes
  local sum=0 t
  for p in "$@"; do
    t=$(awk '{ print $14 + $15 }' "/proc/$p/stat" 2>/dev/null || echo 0)
    sum=$((sum + t))
  done
  echo "$sum"
}
sleep 2
pids=$(family "$game")
# shellcheck disable=SC2086
before=$(ticks $pids)
t0=$(now)
sleep "$idle"
# shellcheck disable=SC2086
after=$(ticks $pids)
t1=$(now)
hz=$(getconf CLK_TCK)
cores=$(echo "scale=2; ($after - $before) / $hz / ($t1 - $t0)" | bc)
memory=0
for p in $pids; do
  kb=$(awk '/^Pss:/ { print $2 }' "/proc/$p/smaps_rollup" 2>/dev/null || echo 0)
  memory=$((memory + ${kb:-0}))
done
game_kb=$(awk '/^Pss:/ { print $2 }' "/proc/$game/smaps_rollup")
echo "first picture after $picture s; scene playing after $scene s"
echo "idle play: $cores cores over $idle s (game and its $(($(echo "$pids" | wc -w) - 1)) helper processes)"
echo "memory: $((memory / 1024)) MB in all, the game $((game_kb / 1024)) MB"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
rm -rf "$shots"
