#!/usr/bin/env bash
# Sourced by the end-to-end scripts that edit the level in the scene editor,
# after game_session.sh ($out, the output folder): the world paused once the
# robot stands, its pictures, the frame the editor draws round the piece it
# picked, and a Shift drag of that piece as a hand makes it.

changed() { pixels changed "$out/$1.png" "$out/$2.png" --box "$3" | awk '{ print $1 }'; }
# still <shot>: the picture alike the one taken before it under that name (the
# world paused, a change of the scene drawn whole).
still() {
  [ -f "$out/$1.png" ] && mv "$out/$1.png" "$out/$1-a.png"
  shot "$1" && [ -f "$out/$1-a.png" ] && [ "$(changed "$1-a" "$1" 0,40,1023,575)" -le 40 ]
}
# frame_edges <shot> <row>: "left right" of the selected piece's frame on the row, "-1 -1" for none.
frame_edges() { pixels frame "$out/$1.png" "$2" 0 759; }
# picked <shot> <row> <edges before>: a piece's frame crosses the row, and not as it did before.
picked() { shot "$1" && local e && e=$(frame_edges "$1" "$2") && [ "$e" != "-1 -1" ] && [ "$e" != "$3" ]; }
# shows <reference> <shot> <box> <least>: the box changed from the reference by that many pixels.
shows() { shot "$2" && [ "$(changed "$1" "$2" "$3")" -ge "$4" ]; }
# ground_seen <shot> <box>: the box shows ground, not the sky: fewer than a
# tenth of its pixels have the sky's colour.
ground_seen() {
  local sky
  sky=$(pixels count "$out/$1.png" "$2" 107,161,219) || return 1
  echo "$2" | awk -F, -v sky="$sky" '{ exit !(sky * 10 < ($3 - $1 + 1) * ($4 - $2 + 1)) }'
}
# standing <shot>: the steered robot's brackets where they were in the picture
# before, with ground right below them. A level whose terrain covers the
# robot's start flings it up; the view follows it, and a pause in mid-air
# shows only sky. Once it has come down and stands, the view rests where the
# robot does.
stood=
standing() {
  local was=$stood b
  shot "$1" || return 1
  b=$(robots "$1")
  stood=$b
  [ "$(field "$b" 1)" -ge 40 ] && [ -n "$was" ] || return 1
  echo "$was $b" | awk '{ for (i = 2; i <= 5; ++i) if (($i - $(i + 9)) ^ 2 > 4) exit 1 }' &&
    ground_seen "$1" "$(field "$b" 2),$(($(field "$b" 5) + 6)),$(field "$b" 4),$(($(field "$b" 5) + 26))"
}
# paused_start <shot>: once the first frames have loaded the content (keys
# before that are not seen: the sky shows), the pointer onto the window, and,
# once the robot stands, the world paused, standing still.
paused_start() {
  wait_for_patch "$1-sky" 200x40+412+60 107 161 219
  aim_spot
  stood=
  wait_until "the robot standing on the ground" standing "$1-standing"
  key p
  rm -f "$out/$1.png"
  wait_until "the paused world standing still" still "$1"
}

# The view leans towards a pointer the window opens beneath: every start has
# it rest beside the window, so each looks the way a start looks before the
# mouse has moved, and their pictures differ only where the scene does. The
# keys go to the window under the pointer: once the game runs, the pointer
# comes onto the window in one move, which the game does not yet take for the
# player's, at the spot it aims at until then.
aim_spot() { move_pointer $((1024 * 4 / 7)) $((576 * 6 / 13)) "$(window_id)"; sleep 0.3; }

# A Shift drag of the left button by (dx, dy) from the point, a few frames at a time.
shift_drag() {
  local x=$1 y=$2 dx=$3 dy=$4
  mouse_to "$x" "$y"
  down shift
  sleep 0.2
  press_button 1
  sleep 0.2
  for i in 1 2 3 4; do mouse_to $((x + dx * i / 4)) $((y + dy * i / 4)); done
  release_button 1
  sleep 0.2
  up shift
  sleep 0.2
}
