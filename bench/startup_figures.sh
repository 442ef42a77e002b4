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
stderr_file=$(mktemp)

now() { date +%s.%N; }
started=$(now)
# Nothing of the game's holds this script's output open: its web processes may outlive it a moment.
(cd "$tree/Bin" && exec ./Game) >/dev/null 2>"$stderr_file" &
game=$!
# Screenshots take as long as what is measured: the watcher reads the window's pixels from the X server.
figures=$(/usr/bin/python3 "$here/first_frames.py" "$started" 60) ||
  fail "the scene never showed within a minute: $(cat "$stderr_file")"
read -r picture scene <<<"$figures"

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
rm -f "$stderr_file"
