#!/usr/bin/env bash
# The pond kept through a saved terrain edit, in the real game under a private
# X server, on a copy of the runnable tree: in edit mode's terrain page a click
# on the pond's mound, where no other piece of the plane of play lies (its
# right hill, above the ground strip), picks the mound; a Shift drag lowers it
# some 80 units, Ctrl+S saves it, and the game ends. Started again on that
# tree, the game fills the pond in the lowered basin, where at the usual point
# the lowered rim would let the water run away, and says nothing of a dry
# pond. Screenshots are kept in the output folder for a person to look at.
# usage: pond_e2e.sh <runnable tree> <output folder>
set -u
tree=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
source "$here/game_session.sh"
source "$here/scene_editing.sh"

cp -r "$tree" "$work/tree" || fail "cannot copy $tree"
scene="$work/tree/Scenes/Scene01.kis"
errors="$out/pond-stderr.txt"
restart_errors="$out/pond-restart-stderr.txt"

# In the opening view (1024 x 576, paused) the mound stands at the left: its
# two hills' tops near (80, 258) and (280, 262), the bowl between them, the
# ground strip's box from row 358 down. Its right hill's body, below the top
# and above the strip, is the mound's alone in the plane of play.
mound_x=290
mound_y=320
# Between the hills: the shipped pond's water, and below it the bowl's grassy
# floor, where the lowered mound's pond lies.
pond=60x20+150+300
floor=60x12+150+330
# water_in <shot> <patch>: the patch reads blue well above red.
water_in() {
  local r g b
  read -r r g b <<<"$(patch_rgb "$out/$1.png" "$2")"
  echo "$1: $2 shows $r $g $b"
  [ "$b" -gt $((r + 60)) ]
}
# The mound's frame crosses row 300 on both hills' outer slopes: left of the
# left hill's top and right of the right one's (the robot's brackets, also
# yellow, lie right of column 400).
mound_frame() { pixels frame "$out/$1.png" 300 0 400; }
mound_picked() {
  shot pond-picked && local e && e=$(mound_frame pond-picked) && [ "${e% *}" -ge 0 ] && [ "${e% *}" -lt 80 ] &&
    [ "${e#* }" -gt 280 ]
}

move_pointer 1200 760
start_game "$work/tree/Bin" "$errors"
paused_start pond-before
water_in pond-before "$pond" || fail "no water in the shipped pond at the first start"
water_in pond-before "$floor" && fail "the bowl's floor shows blue at the first start"
[ "$(mound_frame pond-before)" = "-1 -1" ] || fail "a frame crosses the mound before any pick: $(mound_frame pond-before)"
key F2
wait_until "edit mode's page" shows pond-before pond-edit 766,30,1016,570 3000
mouse_to "$mound_x" "$mound_y"
slow_key 2
wait_until "the terrain page" shows pond-edit pond-terrain 766,30,1016,570 3000
click 1
# The drag comes once the click's pick shows: a hand does not press again within the frame it clicked in.
wait_until "the mound's frame, the click's pick" mound_picked
echo "the mound's frame on row 300: $(mound_frame pond-picked)"
shift_drag "$mound_x" "$mound_y" 0 36
wait_until "the mound lowered" said "$errors" "edits of the terrain are not recorded"
saved() { ! cmp -s "$scene" "$tree/Scenes/Scene01.kis"; }
down ctrl
down s
sleep 0.3
up s
up ctrl
wait_until "the lowered mound saved by Ctrl+S" saved
stop_game

move_pointer 1200 760
start_game "$work/tree/Bin" "$restart_errors"
paused_start pond-lowered
stop_game
# The mound stands lower: its hills' tops no longer where they were.
lowered=$(changed pond-before pond-lowered 40,250,330,300)
echo "the hills' tops changed $lowered pixels"
[ "$lowered" -gt 1500 ] || fail "the restarted game shows the mound where it was ($lowered pixels changed)"
if grep -F "The pond was" "$restart_errors"; then fail "the start spoke of the pond in the lowered mound"; fi
water_in pond-lowered "$floor" || fail "no water in the lowered pond (screenshot pond-lowered)"
echo "PASS"
