#!/usr/bin/env bash
# The spider's shots at a toy in the real game under a private X server, on a
# copy of the runnable tree: in edit mode the selected toy is put down on the
# grass right of the robot (I held, with the edit windows hidden), and back in
# play held Return fires at it with the mouse on it. Once the bursts have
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
down() { step xdotool keydown "$1"; }
up() { step xdotool keyup "$1"; }
mouse_to() { step xdotool mousemove --window "$(window_id)" "$1" "$2"; sleep 0.15; }

cp -r "$tree" "$work/tree" || fail "cannot copy $tree"
start_game "$work/tree/Bin" "$out/effects-stderr.txt"

# The opening view, once the content is in: the robot's eyes at the right.
seen=""
for _ in $(seq 40); do
  sleep 0.5
  shot opening
  read -r width height <<<"$(step identify -format '%w %h' "$out/opening.png")"
  r=$(pixels robot "$out/opening.png" --box "$((width * 60 / 100)),0,$((width - 1)),$((height - 1))")
  [ "$(field "$r" 1)" -ge 20 ] && { seen=yes; break; }
done
[ -n "$seen" ] || fail "no robot in the opening view: $r"

# The toy selected at the start (the last default toy) is put down right of
# the robot, beyond the dust: the scene editor's I held, with the edit windows
# hidden so the mouse is on the scene.
key F2
sleep 0.5
key F3
sleep 0.5
# The game follows the mouse once it has moved a few times.
for i in 1 2 3 4 5 6 7 8; do mouse_to $((width * 94 / 100 - 8 + i)) $((height * 66 / 100)); done
down i
sleep 0.4
up i
key F2
sleep 2.5
shot placed

# The toy, a white cloud, lies right of the dust.
search_box="$((width * 88 / 100)),$((height * 55 / 100)),$((width - 1)),$((height * 85 / 100))"
t=$(pixels white "$out/placed.png" --box "$search_box") || fail "cannot read the placed toy"
[ "$(field "$t" 1)" -ge 40 ] || fail "the toy was not put down right of the robot: $t"
tx=$(printf '%.0f' "$(field "$t" 2)")
ty=$(printf '%.0f' "$(field "$t" 3)")
toy_box="$((tx - 26)),$((ty - 20)),$((tx + 26)),$((ty + 16))"
echo "toy at $tx,$ty: $(field "$t" 1) white pixels"

# Held Return fires at the mouse, which sweeps down over the toy and back up,
# so the shots go through it at different heights.
mouse_to "$tx" $((ty - 8))
sleep 1
shot before
down Return
for dy in -8 -5 -2 1 4 7 4 1 -2 -5 -8; do mouse_to "$tx" $((ty + dy)); sleep 0.15; done
up Return
sleep 0.3
shot firing
# The bursts fade within two seconds.
sleep 3
shot after
sleep 1
shot later
stop_game

# Where the shots went in and came out, the toy's white has turned to the
# dark of the holes; the toy itself is still there, hardly moved.
before=$(pixels white "$out/before.png" --box "$toy_box")
after=$(pixels white "$out/after.png" --box "$toy_box")
holes=$(pixels changed "$out/before.png" "$out/after.png" --box "$toy_box" 10,8,8 44,32,26 64,50,40)
echo "white pixels $(field "$before" 1) before, $(field "$after" 1) after; $(field "$holes" 1) changed, $(field "$holes" 2) to the holes' dark"
[ "$(field "$after" 1)" -ge $(($(field "$before" 1) * 6 / 10)) ] || fail "the toy left its place: $before, then $after"
[ "$(field "$holes" 2)" -ge 30 ] || fail "the toy's pixels show no holes where it was hit: $holes"
# Nothing of the shots moves there any more, and the holes stay.
still=$(pixels changed "$out/after.png" "$out/later.png" --box "$toy_box")
[ "$(field "$still" 1)" -le 6 ] || fail "the toy still changes after the bursts should have faded: $still"
[ "$(field "$(pixels changed "$out/before.png" "$out/later.png" --box "$toy_box" 10,8,8 44,32,26 64,50,40)" 2)" -ge 30 ] ||
  fail "the holes did not stay"
echo "PASS"
