#!/usr/bin/env bash
# A robot being built outlives the game that ends with it unsaved, in the real
# game under a private X server, on a copy of the runnable tree: the shipped
# robot's body nudged in the robot editor (F2, a click on the body,
# Shift+Right), then the game ended three ways in turn, each time from the
# robot that the start before brought back: the window system's quit (SIGTERM,
# which SDL hands the game as the same quit event as the window's close
# button), Escape held, and Alt+F4. Each end keeps the robot in
# Robots/backups/unsaved-edit-robot.robot and says so on stderr; each start
# brings it back into the robot editor, says so, and moves the copy to its
# dated backups. Screenshots are kept in the output folder.
# usage: recovery_e2e.sh <runnable tree> <output folder>
set -u
tree=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$out"
mkdir -p "$out"
source "$here/game_session.sh"

cp -r "$tree" "$work/tree" || fail "cannot copy $tree"
kept="$work/tree/Robots/backups/unsaved-edit-robot.robot"
# The copy's dated copies lie beside it, never in a backups folder of its own.
dated() { find "$work/tree/Robots/backups" -maxdepth 1 -name 'unsaved-edit-robot.*.robot' 2>/dev/null | wc -l; }
ended() { # how, stderr file: waits for the game to end by itself, and for the robot kept
  for _ in $(seq 100); do
    kill -0 "$game" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$game" 2>/dev/null && fail "$1 did not end the game"
  wait "$game"
  game=
  [ -f "$kept" ] || fail "$1: the unsaved robot was not kept: $(grep -i robot "$2" | tail -3)"
  grep -q "unsaved changes: kept in" "$2" || fail "$1: nothing said the robot was kept"
  echo "$1: the game ended, the robot kept"
}
restarted() { # name: starts the game again; the robot comes back and its copy moves on
  local before
  before=$(dated)
  start_game "$work/tree/Bin" "$out/$1-stderr.txt"
  for _ in $(seq 100); do
    grep -q "back in the robot editor" "$out/$1-stderr.txt" && break
    sleep 0.1
  done
  grep -q "back in the robot editor" "$out/$1-stderr.txt" || fail "$1: the kept robot was not brought back"
  [ -f "$kept" ] && fail "$1: the copy is still there to be offered again"
  [ "$(dated)" -eq $((before + 1)) ] || fail "$1: the copy is not among the dated backups"
  [ -e "$work/tree/Robots/backups/backups" ] && fail "$1: the copy's dated copy went into Robots/backups/backups"
  echo "$1: the robot back in the robot editor"
}

width=1024
height=576
editor_box=255,20,695,200 # the robot editor's panel, beside the robot page
changed() { pixels changed "$out/$1.png" "$out/$2.png" --box "$editor_box" | awk '{ print $1 }'; }
# editor_changed <reference> <shot> <least>: the panel changed from the reference by that many pixels.
editor_changed() { shot "$2" && [ "$(changed "$1" "$2")" -ge "$3" ]; }
# editor_still <shot>: the panel alike the picture taken before it under that name.
editor_still() {
  [ -f "$out/$1.png" ] && mv "$out/$1.png" "$out/$1-a.png"
  shot "$1" && [ -f "$out/$1-a.png" ] && [ "$(changed "$1-a" "$1")" -le 20 ]
}
start_game "$work/tree/Bin" "$out/first-stderr.txt"
# Keys count once the content is in: the robot in its brackets.
find_robot opening
# Edit mode opens on the robot page with the robot editor beside it; its view
# opens centred on the robot's body.
key F2
wait_until "the robot editor" editor_changed opening robot-editor-open 3000
mouse_to 470 140
mouse_to 475 145
wait_until "the robot editor's panel drawn whole" editor_still robot-editor
# The body is the editor's selected object as it opens: the click keeps it so.
click 1
# Shift held as a hand holds it: a chord typed in one go can come and go
# within a single frame, where Shift is no longer down when Right is read.
down shift
sleep 0.2
key Right
sleep 0.2
up shift
wait_until "the body nudged by Shift+Right" editor_changed robot-editor body-nudged 20
[ -f "$kept" ] && fail "a copy kept before the game ended"

kill -TERM "$game"
ended "the window system's quit" "$out/first-stderr.txt"
restarted second
find_robot second-started
move_pointer 40 560 "$(window_id)"
stop_game
grep -q "unsaved changes: kept in" "$out/second-stderr.txt" || fail "Escape held: nothing said the robot was kept"
[ -f "$kept" ] || fail "Escape held: the robot brought back was not kept again"
echo "Escape held: the game ended, the robot kept"
restarted third
find_robot third-started
key alt+F4
ended "Alt+F4" "$out/third-stderr.txt"
echo "PASS"
