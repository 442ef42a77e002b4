#!/usr/bin/env bash
# Plays the real game under a private X server as a person would: the window
# opens, the default toys fall (their pixels move down) and settle (their
# pixels stay put), each debug-drawing key of edit mode with something to draw
# in the shipped scene changes the picture in its own colours (the others leave
# it whole), the sky and the pond's water show, the window survives full
# screen and a resize, a short Escape tap does not quit, holding Escape does.
# Screenshots are kept in the output folder for a person to look at. Every step is bounded in time, so a hung
# window-system tool fails the test instead of stalling it.
# usage: game_e2e.sh <runnable tree> <output folder>
set -u
tree=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
source "$here/xvfb.sh"
start_xvfb || exit 1
trap stop_xvfb EXIT
export SDL_AUDIODRIVER=dummy

fail() { echo "FAIL: $*"; kill "$game" 2>/dev/null; exit 1; }
# One step of the script: a tool that does not answer in time fails the test.
step() { timeout 30 "$@"; }
# The system interpreter: the test needs nothing beyond its standard library.
pixels() { step /usr/bin/python3 "$here/pixels.py" "$@"; }

source "$here/game_window.sh"

# A picture that is not one flat colour: its pixels vary.
not_blank() {
  local sd
  sd=$(step convert "$1" -colorspace Gray -format '%[fx:standard_deviation]' info:)
  awk -v s="$sd" 'BEGIN { exit !(s > 0.02) }'
}

# In full screen the picture is shown in a window of its own over the root:
# take the screen then.
shot() {
  step import -window "${2:-$(window_id)}" "$out/$1.png" || fail "no screenshot $1"
  not_blank "$out/$1.png" || fail "screenshot $1 is blank"
}

# "count centre-y left top right bottom" of the toys' pixels in a screenshot.
toys() { local name=$1; shift; pixels toys "$out/$name.png" "$@" || fail "cannot read screenshot $name"; }
field() { echo "$1" | awk -v n="$2" '{ print $n }'; }

started=$(date +%s.%N)
start_game "$tree/Bin" "$out/game-stderr.txt"
opened=$(date +%s.%N)
echo "window after $(echo "$opened - $started" | bc) s"

# Falling: the toys' pixels move down between two early pictures. The world
# is paused at once (O pauses, and never plays on), and the level is reset
# (F9) while paused, so the toys hang where they start however far the world
# ran before the first key was read. The first picture shows the toys in the
# air; then the world runs by steps (each O press while paused is one step),
# not for a while by the clock, until the second picture shows them lower.
# So, however busy the machine, the second picture is taken at most a stride
# of steps after the toys left the sky, still in flight (they fly some
# hundred steps more), where a run timed by the clock could take them to rest
# on the ground in one go. The camera follows the robot, right of the pond,
# leaning the way the player points: the pointer up at the left brings the
# toys, further left, into view (the view the game opens on). The camera
# follows the robot's settling too, so the toys are counted in the sky, which
# they leave as they fall.
# (The pointer rests at the screen's centre, over the window, which so has the keyboard.)
key o
point_at 187 182
key F9
sky="--box 0,130,1023,250"
first="0"
for _ in $(seq 40); do
  if step import -window "$(window_id)" "$out/falling1.png"; then
    first=$(toys falling1 $sky)
    [ "$(field "$first" 1)" -gt 300 ] && break
  fi
  sleep 0.1
done
[ "$(field "$first" 1)" -gt 300 ] || fail "no toys in sight in the sky: $first"
fell=""
stride=24
win=$(window_id)
for try in $(seq 30); do
  taps o $stride || fail "cannot step the world"
  step import -window "$win" "$out/falling2.png" || fail "no screenshot falling2"
  second=$(toys falling2 $sky)
  if awk -v a="$(field "$first" 1)" -v b="$(field "$second" 1)" 'BEGIN { exit !(b < a / 3) }'; then
    fell=yes
    break
  fi
done
not_blank "$out/falling2.png" || fail "screenshot falling2 is blank"
[ -n "$fell" ] || fail "the toys did not fall: $first, then $second in the sky"
echo "toys fell: $(field "$first" 1) pixels in the sky, then $(field "$second" 1) after $try strides of $stride steps"
second=$(toys falling2)

# Caught in flight, the toys show their move vectors (the M key of edit mode)
# in green to yellow along their outlines.
compare_key() { # name, picture before, picture after, "--box l,t,r,b" or "", colours...
  local name=$1 before=$2 after=$3 where=$4 result changed matching
  shift 4
  # shellcheck disable=SC2086
  result=$(pixels changed "$out/$before.png" "$out/$after.png" $where "$@") ||
    fail "cannot compare the pictures of key $name"
  changed=$(field "$result" 1)
  matching=$(field "$result" 2)
  echo "key $name: $changed pixels changed, $matching in its colours"
  [ "$matching" -ge 20 ] || fail "key $name changed $changed pixels, $matching in its colours"
  awk -v m="$matching" -v c="$changed" 'BEGIN { exit !(m >= 0.8 * c) }' ||
    fail "key $name changed $changed pixels, only $matching in its colours"
}
# key_drawn <picture before> <picture after> <where> <colours>...: the
# changes between them are in the key's colours, as compare_key wants them.
key_drawn() { # sets $result, "changed matching"
  local before=$1 after=$2 where=$3
  shift 3
  # shellcheck disable=SC2086
  result=$(pixels changed "$out/$before.png" "$out/$after.png" $where "$@") || return 1
  awk -v m="$(field "$result" 2)" -v c="$(field "$result" 1)" 'BEGIN { exit !(m >= 20 && m >= 0.8 * c) }'
}
# wait_key_drawn <name> <picture before> <picture after> <where> <colours>...:
# screenshots as the picture after until the key's drawing shows, as a busy
# machine's game draws it a few frames after the key; compare_key then says
# what it found, or fails.
wait_key_drawn() {
  local name=$1 before=$2 after=$3 where=$4
  shift 4
  for _ in $(seq 60); do
    if step import -window "$(window_id)" "$out/$after.png" && key_drawn "$before" "$after" "$where" "$@"; then
      echo "key $name: $(field "$result" 1) pixels changed, $(field "$result" 2) in its colours"
      return 0
    fi
    sleep 0.25
  done
  compare_key "$name" "$before" "$after" "$where" "$@"
}
toy_box() { # the toys' place in a picture, with a margin
  local t
  t=$(toys "$1")
  echo "--box $(($(field "$t" 3) - 20)),$(($(field "$t" 4) - 20)),$(($(field "$t" 5) + 20)),$(($(field "$t" 6) + 20))"
}
# Edit mode opens on the robot page, its robot editor panel over the sky where
# the toys fly: the scene page (key 1) leaves the scene open. The picture to
# compare with waits until the page has drawn (the background of its first
# block, right of the Console button).
key F2
slow_key 1
wait_for_patch scene-page 150x14+845+152 43 47 53
shot flight-base
key m
wait_key_drawn "m in flight" flight-base debug-m-flight "$(toy_box flight-base)" 0,255,0 255,255,0
key m
key F2
key p

# Settled: two pictures a second and a half apart show the toys in the same
# place, below where they fell from.
settled=""
sleep 1.5
shot settled2
b=$(toys settled2)
for try in $(seq 20); do
  mv "$out/settled2.png" "$out/settled1.png"
  a=$b
  sleep 1.5
  shot settled2
  b=$(toys settled2)
  if awk -v ya="$(field "$a" 2)" -v yb="$(field "$b" 2)" -v na="$(field "$a" 1)" -v nb="$(field "$b" 1)" \
      'BEGIN { d = ya - yb; if (d < 0) d = -d; n = na - nb; if (n < 0) n = -n; exit !(d < 1.0 && n < 0.03 * na) }'; then
    settled=yes
    break
  fi
done
[ -n "$settled" ] || fail "the toys did not come to rest: $a, then $b"
awk -v low="$(field "$b" 2)" -v high="$(field "$second" 2)" 'BEGIN { exit !(low > high) }' ||
  fail "the toys rest above where they fell: $second, then $b"
echo "toys settled: centre $(field "$b" 2) after $(echo "$(date +%s.%N) - $opened" | bc) s"

# Debug drawings: in edit mode, with the world paused, each key's drawing
# changes the picture in its own colours; the toys' keys change it where the
# toys are. The shipped scene has no joints, and its resting toys neither
# overlap nor move, so the joint, contact and move-vector keys have nothing to
# draw here, and the impulses that hold them up are strokes of a pixel or two,
# mostly under the toys (move vectors were seen in flight above; every drawing is checked
# on a world that has it in the game's tests): for those the picture only has
# to stay whole, with all of them on at once: the game has taken them once T
# after them has drawn the grid and taken it away again. Each key's drawing is
# switched off again: a
# drawing the game has not yet taken away changes the next key's picture in
# colours not its own, and the next key's picture is waited for until its
# changes are its own.
grid="100,100,255 55,155,55"
# grid_changes <picture>: pixels changed from debug-base towards the grid's
# colours, in a corner of the sky that its lines cross (the whole picture
# would cost a busy machine seconds a look), below the status lines: the
# frames-per-second figure a busy machine changes has edges of the sky's
# blue mixed into white that come near the grid's.
grid_changes() { # shellcheck disable=SC2086
  field "$(pixels changed "$out/debug-base.png" "$out/$1.png" --box 40,95,340,200 $grid)" 2; }
grid_is() { # picture, shown|gone
  step import -window "$(window_id)" "$out/$1.png" || return 1
  if [ "$2" = shown ]; then [ "$(grid_changes "$1")" -ge 300 ]; else [ "$(grid_changes "$1")" -le 5 ]; fi
}
key F2
key p
# standing_still <picture>: alike the one taken before it under that name.
standing_still() {
  [ -f "$out/$1.png" ] && mv "$out/$1.png" "$out/$1-a.png"
  step import -window "$(window_id)" "$out/$1.png" && [ -f "$out/$1-a.png" ] &&
    [ "$(field "$(pixels changed "$out/$1-a.png" "$out/$1.png")" 1)" -le 40 ]
}
rm -f "$out/debug-base.png"
wait_until "the paused world standing still in edit mode" standing_still debug-base
base=$(toys debug-base)
box=$(toy_box debug-base)
nothing_to_draw=()
while read -r name where colours; do
  if [ "$where" = none ]; then
    nothing_to_draw+=("$name")
    continue
  fi
  key "$name"
  area=""
  [ "$where" = toys ] && area=$box
  # shellcheck disable=SC2086
  wait_key_drawn "$name" debug-base "debug-$name" "$area" $colours
  key "$name"
done <<'KEYS'
t all 100,100,255 55,155,55
y all 255,255,255
x toys 255,255,255 255,255,0
v toys 255,0,0 0,255,0
n toys 255,140,0
comma toys 255,0,0 255,255,0 0,255,0 0,255,255 0,0,255 255,0,255
l all 255,255,255
b none
c none
m none
period none
j none
KEYS
key "${nothing_to_draw[@]}"
key t
wait_until "the grid drawn by T after keys ${nothing_to_draw[*]}" grid_is debug-nothing-grid shown
key t
wait_until "the grid gone at the next T" grid_is debug-nothing gone
key "${nothing_to_draw[@]}"
now=$(toys debug-nothing)
awk -v a="$(field "$base" 1)" -v b="$(field "$now" 1)" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d < 0.05 * a) }' ||
  fail "keys ${nothing_to_draw[*]} spoilt the picture: $base, then $now"
echo "keys ${nothing_to_draw[*]}: the picture stays whole"
key p
key F2
echo "debug keys done after $(echo "$(date +%s.%N) - $opened" | bc) s"

# The shipped scene's sky is layer 0's colour, and the pond beside the toys
# holds water: blue well above red, where the bowl lies in the opening view
# (the robot stands right of it, beside the rising dust).
read -r r g b <<<"$(patch_rgb "$out/settled2.png" 200x40+412+60)"
[ "$r" -ge 95 ] && [ "$r" -le 120 ] && [ "$b" -ge 205 ] && [ "$b" -le 235 ] || fail "the sky is $r $g $b"
read -r r g b <<<"$(patch_rgb "$out/settled2.png" 60x20+480+358)"
[ "$b" -gt $((r + 60)) ] || fail "no water in the pond: $r $g $b"

# A short tap of Escape does not end the game: it runs on through the resizes
# below, whose pictures it draws after the tap.
key Escape

# A resize, full screen and back, then the same resize again: the picture fills the window each
# time. (The window system reports no resize to a size it reported last, although leaving full
# screen gave the window another size in between.)
fills() { # name: the window's size, the sky reaching the right edge, and the HUD's first line at the top
  local size r g b title
  step import -window "$(window_id)" "$out/$1.png" || return 1
  size=$(step identify -format '%wx%h' "$out/$1.png")
  read -r r g b <<<"$(patch_rgb "$out/$1.png" 16x100+882+60)"
  title=$(pixels count "$out/$1.png" 15,12,135,28 0,255,0)
  echo "$1: $size, $r $g $b at the right edge, $title pixels of GAME MODE" >"$out/$1.txt"
  [ "$size" = "900x500" ] && [ "${r:-0}" -ge 95 ] && [ "${r:-0}" -le 120 ] && [ "${b:-0}" -ge 205 ] &&
    [ "${title:-0}" -ge 40 ]
}
fills_window() { # name
  for _ in $(seq 120); do
    fills "$1" && return 0
    sleep 0.25
  done
  fail "the picture does not fill the window: $(cat "$out/$1.txt")"
}
step xdotool windowsize "$(window_id)" 900 500
fills_window resized
kill -0 "$game" 2>/dev/null || fail "a short Escape tap ended the game"
bare=$(screen_corner screen-bare) || fail "no screenshot of the screen"
# The full-screen window may be caught before its first picture, in one colour.
full_screen_drawn() { screen_corner_is fullscreen "$bare" picture && not_blank "$out/fullscreen.png"; }
key alt+Return
wait_until "the picture, not blank, over the whole screen after Alt+Return" full_screen_drawn
key alt+Return
wait_until "the game window back after Alt+Return" screen_corner_is windowed "$bare" bare
step xdotool windowsize "$(window_id)" 900 500
fills_window resized-again

# Holding Escape ends the game with status 0.
down Escape
for _ in $(seq 40); do
  kill -0 "$game" 2>/dev/null || break
  sleep 0.1
done
up Escape 2>/dev/null
kill -0 "$game" 2>/dev/null && fail "holding Escape did not end the game"
wait "$game"
status=$?
[ "$status" -eq 0 ] || fail "the game ended with status $status"
echo "PASS"
