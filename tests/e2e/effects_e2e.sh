#!/usr/bin/env bash
# The spider's shots at a toy in the real game under a private X server, on a
# copy of the runnable tree: in edit mode the selected toy is put down right of
# the robot (I held, with the edit windows hidden), and back in play held
# Return fires at it with the mouse pointing the gun at it. Once the bursts have
# faded, the toy's own pixels where the shots went through have turned to the
# dark of the holes. Screenshots are kept in the output folder for a person to
# look at. Every step is bounded in time.
# usage: effects_e2e.sh <runnable tree> <output folder>
set -u
tree=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$out"
mkdir -p "$out"
source "$here/game_session.sh"

cp -r "$tree" "$work/tree" || fail "cannot copy $tree"
start_game "$work/tree/Bin" "$out/effects-stderr.txt"

# The opening view, once the content is in: the robot in its brackets.
shot window
read -r width height <<<"$(step identify -format '%w %h' "$out/window.png")"
find_robot opening

# The toy selected at the start (the last default toy) is put down right of
# the robot, beyond the dust: the scene editor's I held in its scene mode (key
# 1; edit mode opens on the robot page), with the edit windows hidden so the
# mouse is on the scene (the view stands still in edit mode).
key F2
slow_key 1
key F3
point_at $((rx + width * 18 / 100)) $((ry - height / 20))
down i
sleep 0.4
up i
key F2

# In play the camera follows the robot, leaning towards the mouse: the toy,
# a white cloud, is found right of the robot wherever the view now stands.
find_robot_still placed
search_box="$((rx + 30)),$((ry - height / 4)),$((width - 1)),$((ry + height / 4))"
t=$(pixels white "$out/placed.png" --box "$search_box") || fail "cannot read the placed toy"
[ "$(field "$t" 1)" -ge 40 ] || fail "the toy was not put down right of the robot: $t"
# The camera leans from the robot's body P towards the mouse's world point A
# by 0.47 of the way, so A lies 1/0.53 times as far from P as the mouse lies
# from the view's centre: the mouse goes 0.53 of the way from the centre as
# the toy lies from the body (the eyes stand for it), and the gun aims at the toy.
e=$(pixels robot "$out/placed.png" --box "$((rx - width / 10)),$((ry - height / 6)),$((rx + width / 10)),$((ry + height / 6))")
ex=$(printf '%.0f' "$(field "$e" 2)")
ey=$(printf '%.0f' "$(field "$e" 3)")
ax=$((width / 2 + ($(printf '%.0f' "$(field "$t" 2)") - ex) * 53 / 100))
ay=$((height / 2 + ($(printf '%.0f' "$(field "$t" 3)") - ey) * 53 / 100))
point_at "$ax" $((ay - 4))
find_robot_still aimed
t=$(pixels white "$out/aimed.png" --box "$((rx + 30)),$((ry - height / 4)),$((width - 1)),$((ry + height / 4))") ||
  fail "cannot read the toy"
[ "$(field "$t" 1)" -ge 40 ] || fail "the toy went out of view: $t"
tx=$(printf '%.0f' "$(field "$t" 2)")
ty=$(printf '%.0f' "$(field "$t" 3)")
toy_box="$((tx - 26)),$((ty - 20)),$((tx + 26)),$((ty + 16))"
echo "robot at $rx,$ry, toy at $tx,$ty: $(field "$t" 1) white pixels; aiming with the mouse at $ax,$ay"

# Held Return fires while the mouse sweeps up and back down over the aim: the
# shots fall a little under the scene's gravity on their way, so some of them
# go through the toy, at different heights; the mouse ends where it began,
# and so does the view.
shot before
down Return
for dy in -4 -10 -16 -22 -16 -10 -4 2 -4; do mouse_to "$ax" $((ay + dy)); sleep 0.15; done
up Return
sleep 0.3
shot firing
# The bursts fade within two seconds of the game's time, which runs slower
# than the clock on a busy machine (a frame takes the world at most a
# thirtieth of a second on): pictures a second apart until nothing of the
# shots moves there any more.
shot after
still=
for waited in $(seq 1 60); do
  sleep 1
  shot later
  still=$(pixels changed "$out/after.png" "$out/later.png" --box "$toy_box")
  [ "$(field "$still" 1)" -le 6 ] && break
  cp "$out/later.png" "$out/after.png"
done
stop_game
[ "$(field "$still" 1)" -le 6 ] || fail "the toy still changes after the bursts should have faded: $still"
echo "the toy's box still $waited s after the last shot: $still"

# Where the shots went in and came out, the toy's white has turned to the
# dark of the holes; the toy itself is still there, hardly moved.
before=$(pixels white "$out/before.png" --box "$toy_box")
after=$(pixels white "$out/after.png" --box "$toy_box")
holes=$(pixels changed "$out/before.png" "$out/after.png" --box "$toy_box" 10,8,8 44,32,26 64,50,40)
echo "white pixels $(field "$before" 1) before, $(field "$after" 1) after; $(field "$holes" 1) changed, $(field "$holes" 2) to the holes' dark"
[ "$(field "$after" 1)" -ge $(($(field "$before" 1) * 6 / 10)) ] || fail "the toy left its place: $before, then $after"
[ "$(field "$holes" 2)" -ge 30 ] || fail "the toy's pixels show no holes where it was hit: $holes"
# The holes stay.
[ "$(field "$(pixels changed "$out/before.png" "$out/later.png" --box "$toy_box" 10,8,8 44,32,26 64,50,40)" 2)" -ge 30 ] ||
  fail "the holes did not stay"
echo "PASS"
