#!/usr/bin/env bash
# Plays the shipped robot in the real game under a private X server, on a copy
# of the runnable tree: the game opens with the robot in view, in its yellow
# selection brackets, and the faint dust of the rock particles rising just
# ahead of it; held Return fires its gun where the pointer is, to the left with
# the pointer left of the robot and to the right with it right; a held D walks
# it to the right,
# and the camera keeps it in view. With a second robot added in the scenario
# editor and the level started again, E moves the yellow brackets to the other
# robot and D walks that one. Screenshots are kept in the output folder for a
# person to look at. Every step is bounded in time.
# usage: robot_e2e.sh <runnable tree> <output folder>
set -u
tree=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$out"
mkdir -p "$out"
source "$here/game_session.sh"
# "count centre_x centre_y" of the robots' eyes in a screenshot (the status
# lines at the top are left out).
robot() { pixels robot "$out/$1.png" || fail "cannot read screenshot $1"; }
# Pixels of a box that changed between two screenshots, and how many of them took one of the colours.
changed() { # before after l,t,r,b colours...
  local before=$1 after=$2 box=$3
  shift 3
  pixels changed "$out/$before.png" "$out/$after.png" --box "$box" "$@" || fail "cannot compare $before and $after"
}
inside() { # value low high
  awk -v v="$1" -v a="$2" -v b="$3" 'BEGIN { exit !(v > a && v < b) }'
}

cp -r "$tree" "$work/tree" || fail "cannot copy $tree"
start_game "$work/tree/Bin" "$out/robot-stderr.txt"

# The opening view, once the content is in: the robot stands in sight, in its yellow brackets.
shot window
read -r width height <<<"$(step identify -format '%w %h' "$out/window.png")"
find_robot opening
inside "$rx" $((width / 5)) $((width * 4 / 5)) || fail "the robot is not in view: $rx,$ry in $width x $height"
echo "robot in view, in its brackets, at $rx,$ry of $width x $height"

# The dust, rising from the grass just ahead of the robot, keeps moving: two
# pictures a moment apart differ there, in its greys. It is faint (its alpha
# is 25 to 40) over the dark hills behind it, so a few pixels tell.
debris_box="$rx,$((ry - height / 4)),$((rx + width / 4)),$((ry + height / 5))"
moving=""
for _ in $(seq 10); do
  sleep 0.4
  shot debris
  result=$(changed opening debris "$debris_box" 90,90,90 160,160,160 230,230,230)
  [ "$(field "$result" 2)" -ge 8 ] && { moving=yes; break; }
done
[ -n "$moving" ] || fail "no dust moving in $debris_box: $result"
echo "dust: $(field "$result" 1) pixels changed, $(field "$result" 2) in its greys"

# Held Return fires where the pointer is: with it up to the left of the
# robot the shots, white and pale grey, cross the sky left of the robot and
# hardly any right of it, and the other way round. The camera leans the way
# the player points, so the robot is found again first. Shots in flight
# belong to the robot's brackets until they land: F9 starts the level again
# between the two.
fire_towards() { # name, pointer x, pointer y, the side the shots must fly to
  local name=$1 side=$4 x y left right toward away
  point_at "$2" "$3"
  find_robot_still "$name-before"
  x=$rx
  y=$ry
  down Return
  # The shots arc up and fall back under the scene's gravity, so they fill their side as the
  # gun keeps firing; a little light changes on the other side too when the robot's recoil
  # moves the view over the pale stones of the hills.
  for _ in $(seq 20); do
    sleep 0.2
    shot "$name-firing"
    left=$(field "$(changed "$name-before" "$name-firing" "0,$sky_top,$((x - 70)),$((y - 20))" 255,255,255 225,225,225)" 2)
    right=$(field "$(changed "$name-before" "$name-firing" "$((x + 70)),$sky_top,$((width - 1)),$((y - 20))" 255,255,255 225,225,225)" 2)
    if [ "$side" = left ]; then toward=$left away=$right; else toward=$right away=$left; fi
    [ "$toward" -ge 10 ] && [ "$toward" -gt $((3 * away)) ] && break
  done
  up Return
  echo "pointer at $2,$3, robot at $x,$y: shot pixels $left left of it, $right right of it"
  [ "$toward" -ge 10 ] && [ "$toward" -gt $((3 * away)) ] ||
    fail "the pointer $side of the robot, but the shots did not fly $side"
  key F9
}
sky_top=$((height * 23 / 100))  # below the status lines, whose frame rate changes
fire_towards aim-left $((width / 10)) $((height / 5)) left
fire_towards aim-right $((width * 9 / 10)) $((height / 5)) right

# Held D walks the robot to the right, and the camera follows: held until the
# ground has scrolled by, the robot is still in view.
point_at $((width / 2)) $((height / 2))
find_robot_still walk-before
down d
for _ in $(seq 120); do
  shot walk-after
  result=$(changed walk-before walk-after "0,$((height * 2 / 3)),$((width - 1)),$((height - 1))")
  [ "$(field "$result" 1)" -ge 2000 ] && break
  sleep 0.25
done
up d
find_robot walk-after
inside "$rx" $((width / 10)) $((width * 9 / 10)) && inside "$ry" 40 $((height - 20)) ||
  fail "after three seconds of walking the robot is out of view: $rx,$ry"
result=$(changed walk-before walk-after "0,$((height * 2 / 3)),$((width - 1)),$((height - 1))")
[ "$(field "$result" 1)" -ge 2000 ] || fail "the ground did not scroll by while D was held: $result"
echo "robot walked, still in view at $rx,$ry; $(field "$result" 1) ground pixels changed"

# A second robot, as a player adds one: the level starts again (F9) with the
# robot at its start, the scenario editor (edit mode, key 0) takes the robot
# library's robot at the mouse with Insert, right of the first, and F9 starts
# the level again with both, the newer one steered.
key F9
find_robot_still restarted
key F2
slow_key 0
move_pointer $((rx + width * 15 / 100)) $((ry - 20)) "$(window_id)"
sleep 0.5
key Insert
key F9
key F2
# The pointer to the right: the camera leans that way, and the toys at the
# far left, some of them as yellow as the robots' eyes, stay out of sight.
move_pointer $((width * 3 / 4)) $((height / 2)) "$(window_id)"
# two_robots <name> [test on the brackets' offset from the other robot]: waits
# until both robots' eyes show, the steered one's in its brackets, and the
# brackets stand where the test wants them.
two_robots() {
  for _ in $(seq 120); do
    shot "$1"
    b=$(robots "$1")
    [ "$(field "$b" 1)" -ge 40 ] && [ "$(field "$b" 6)" -ge 10 ] && [ "$(field "$b" 8)" -ge 10 ] &&
      { [ -z "${2:-}" ] || awk -v o="$(offset "$b")" "BEGIN { exit !(o $2) }"; } && return 0
    sleep 0.25
  done
  fail "not two robots in view, one in yellow brackets${2:+ at an offset $2}, in $1: $b"
}
# The brackets' centre less the other robot's eyes: the newer robot stands right of the first.
offset() { awk -v l="$(field "$1" 2)" -v r="$(field "$1" 4)" -v o="$(field "$1" 9)" 'BEGIN { printf "%d", (l + r) / 2 - o }'; }
two_robots two-robots
before=$b
[ "$(offset "$before")" -gt 60 ] || fail "the newer robot is not the steered one: $before"
key e
two_robots selected-other "< -60"
after=$b
[ "$(offset "$after")" -lt -60 ] || fail "E did not move the yellow brackets to the other robot: $before, then $after"
echo "E moved the brackets: $before, then $after"
# The controls went with the brackets: D walks the robot in them towards the
# other (away from it, A would climb the mound behind it).
down d
two_robots walked-other "> $(offset "$after") + 30"
up d
walked=$b
awk -v a="$(offset "$after")" -v b="$(offset "$walked")" 'BEGIN { exit !(b > a + 30) }' ||
  fail "D did not walk the robot in the brackets: $after, then $walked"
echo "the robot in the brackets walked: $after, then $walked"

stop_game
echo "PASS"
