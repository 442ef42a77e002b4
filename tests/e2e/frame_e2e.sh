#!/usr/bin/env bash
# The frame as a player sees it, on the real game under a private X server:
# 1. The first picture is the loading screen, "ORLIMBAR" and "LOADING" in white on black, before the scene.
# 2. While Escape is held the frame says "HOLD ESCAPE TO QUIT" in place of the scene; let go, the scene
#    comes back and the game goes on.
# 3. The help window lies over the HUD: the pause notice under the page does not show through it.
# 4. In edit mode with every edit window hidden (F3) the HUD says how to bring them back, in yellow.
# 5. A toy pulled hard across the sky trails faded copies of itself: it covers far more of the sky
#    than the same toy held still.
# Screenshots are kept in the output folder for a person to look at.
# usage: frame_e2e.sh <runnable tree> <output folder>
set -u
tree=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
source "$here/xvfb.sh"
start_xvfb || exit 1
game=
cleanup() {
  if [ -n "$game" ]; then
    kill -CONT "$game" 2>/dev/null
    kill "$game" 2>/dev/null
  fi
  stop_xvfb
}
trap cleanup EXIT
export SDL_AUDIODRIVER=dummy

fail() { echo "FAIL: $*"; exit 1; }
step() { timeout 30 "$@"; }
pixels() { step /usr/bin/python3 "$here/pixels.py" "$@"; }
source "$here/game_window.sh"
mouse() { move_pointer "$1" "$2" "$(window_id)"; }
shot() { step import -window "$(window_id)" "$out/$1.png" || fail "no screenshot $1"; }
field() { echo "$1" | awk -v n="$2" '{ print $n }'; }
# The shipped scene's sky, layer 0's colour, where nothing else lies in the opening view.
sky_patch=200x40+412+60
is_sky() {
  local r g b
  read -r r g b <<<"$(patch_rgb "$1" "$sky_patch")"
  [ "${r:-0}" -ge 95 ] && [ "${r:-0}" -le 120 ] && [ "${b:-0}" -ge 205 ] && [ "${b:-0}" -le 235 ]
}
# The window is 1024 x 576; centred texts lie about (512, 288).
black_box=412,60,611,99
loading_box=470,280,554,306
escape_box=430,284,594,300

# 1. The loading screen. The game stands still while each picture is taken and looked at, and runs
# on only a moment between looks, so however slow the looking, no picture it shows is missed.
(cd "$tree/Bin" && exec ./Game) >/dev/null 2>"$out/game-stderr.txt" &
game=$!
loading=""
for _ in $(seq 600); do
  kill -0 "$game" 2>/dev/null || fail "the game ended at start: $(cat "$out/game-stderr.txt")"
  kill -STOP "$game"
  id=$(window_id)
  if [ -n "$id" ] && import -window "$id" "$out/first-picture.png" 2>/dev/null; then
    is_sky "$out/first-picture.png" && fail "the scene showed with no loading screen before it"
    white=$(pixels count "$out/first-picture.png" "$loading_box" 255,255,255)
    black=$(pixels count "$out/first-picture.png" "$black_box" 0,0,0)
    if [ "$white" -ge 20 ] && [ "$black" -ge 7900 ]; then
      loading=yes
      kill -CONT "$game"
      break
    fi
  fi
  kill -CONT "$game"
  sleep 0.02
done
[ -n "$loading" ] || fail "no loading screen was seen"
echo "loading screen: $white white pixels of its lines, the rest black"

scene=""
for _ in $(seq 120); do
  if step import -window "$(window_id)" "$out/scene.png" 2>/dev/null && is_sky "$out/scene.png"; then
    scene=yes
    break
  fi
  sleep 0.25
done
[ -n "$scene" ] || fail "the scene did not follow the loading screen"
# Five moves: until then the game takes the mouse for one that has not moved.
for x in 100 120 140 160 180 200; do
  mouse "$x" 200
  sleep 0.05
done

# 2. Escape held, and let go before it quits. The game times the hold by the clock, which runs on
# while the game stands still for the picture: so Escape is let go as soon as the game is stopped,
# before the screenshot, which a busy machine takes slowly, and the game hears the release the moment
# it runs again. Held too short for a slow frame to show the text, Escape is held again, a little
# longer each time and never near the second that quits.
for hold in 0.25 0.4 0.55 0.7; do
  down Escape
  sleep "$hold"
  kill -STOP "$game"
  up Escape
  import -window "$(window_id)" "$out/escape-held.png"
  kill -CONT "$game"
  white=$(pixels count "$out/escape-held.png" "$escape_box" 255,255,255)
  black=$(pixels count "$out/escape-held.png" "$black_box" 0,0,0)
  sleep 1
  kill -0 "$game" 2>/dev/null || fail "a short hold of Escape ($hold s) ended the game"
  [ "$white" -ge 30 ] && [ "$black" -ge 7900 ] && break
done
[ "$white" -ge 30 ] && [ "$black" -ge 7900 ] ||
  fail "holding Escape shows $white white pixels where its text goes and $black black ones in the sky"
echo "escape held for $hold s: $white white pixels of HOLD ESCAPE TO QUIT over black"
sky_back() { shot escape-released && is_sky "$out/escape-released.png"; }
wait_until "the scene back once Escape was let go" sky_back

# 3. The help window over the HUD: with the mouse on its page (so it is the focused window, drawn
# whole) the pause notice beneath changes none of its pixels.
help_box=256,32,767,543
paused_box=436,168,590,200
mouse 900 560
key F1
mouse 512 300
page=""
for _ in $(seq 120); do
  if step import -window "$(window_id)" "$out/help-running.png" 2>/dev/null; then
    read -r r g b <<<"$(patch_rgb "$out/help-running.png" 40x40+600+480)"
    [ "${b:-255}" -lt 90 ] && page=yes && break
  fi
  sleep 0.25
done
[ -n "$page" ] || fail "the help page did not show"
# still_in <shot> <box>: the box alike in the picture taken before it under that name.
still_in() {
  [ -f "$out/$1.png" ] && mv "$out/$1.png" "$out/$1-a.png"
  shot "$1" && [ -f "$out/$1-a.png" ] &&
    [ "$(field "$(pixels changed "$out/$1-a.png" "$out/$1.png" --box "$2")" 1)" -le 5 ]
}
wait_until "the help page drawn whole" still_in help-running "$help_box"
# The help away, the game paused: the notice shows where the help lay; the help
# back over it, drawn whole again, shows none of it.
mouse 900 560
key F1
key p
notice_shows() { shot paused-no-help && [ "$(pixels count "$out/paused-no-help.png" "$paused_box" 255,255,255)" -ge 30 ]; }
wait_until "the pause notice without the help page" notice_shows
notice=$(pixels count "$out/paused-no-help.png" "$paused_box" 255,255,255)
key F1
mouse 512 300
help_back() { shot help-paused && [ "$(field "$(pixels changed "$out/help-running.png" "$out/help-paused.png" --box 600,480,640,520)" 1)" -le 5 ]; }
wait_until "the help page back over the pause notice" help_back
wait_until "the help page drawn whole over the pause notice" still_in help-paused "$help_box"
result=$(pixels changed "$out/help-running.png" "$out/help-paused.png" --box "$paused_box" 255,255,255)
[ "$(field "$result" 1)" -le 5 ] || fail "the pause notice shows through the help page: $result"
white=$(pixels count "$out/help-paused.png" "$paused_box" 255,255,255)
[ "$notice" -ge "$((white + 15))" ] || fail "the pause notice does not show without the help page: $notice"
mouse 900 560
key F1
key p
echo "help page over the HUD: the pause notice ($notice white pixels alone) changed none of the page's pixels"

# 4. Edit mode, in its scene mode; F3 hides the windows, and the HUD says how to bring them back.
# The view leans towards the mouse and stands still in edit mode: it settles first, so that the
# sky lies above the ground where the next step wants it.
hint_box=288,14,736,26
mouse 300 300
settled_view() { # shot: alike the picture before it but for a little of the rising dust
  [ -f "$out/$1.png" ] && mv "$out/$1.png" "$out/$1-a.png"
  shot "$1" && [ -f "$out/$1-a.png" ] && [ "$(field "$(pixels changed "$out/$1-a.png" "$out/$1.png")" 1)" -le 200 ]
}
wait_until "the view come to rest, leaning towards the pointer" settled_view view-at-rest
key F2
slow_key 1
# The scene page drawn (the background of its first block, right of the Console button).
wait_for_patch windows-shown 150x14+845+152 43 47 53
before=$(pixels count "$out/windows-shown.png" "$hint_box" 255,255,0)
key F3
hint_shows() { shot all-hidden && [ "$(pixels count "$out/all-hidden.png" "$hint_box" 255,255,0)" -ge 60 ]; }
wait_until "the F3 hint" hint_shows
hint=$(pixels count "$out/all-hidden.png" "$hint_box" 255,255,0)
[ "$before" -le 10 ] || fail "the F3 hint: $before yellow pixels before F3, $hint after"
echo "F3 hint: $hint yellow pixels with every window hidden"

# 5. The toy selected at the start, the white cloud, is held in the sky (I held), then pulled hard
# (Shift and the left button) towards the right. Its footprint is what changed from the empty sky
# around it: held still, the cloud and its outline; moving fast, the copies trailing it too.
# I stays held until the pull begins, so that every run pulls the cloud from the same place: let go
# earlier, it would fall for as long as the pictures take to look at, and the pull would start from
# wherever it had got to.
sky_box=240,40,1023,200
mouse 420 100
wait_until "the sky at rest before the cloud is held in it" settled_view sky-empty
down i
for _ in $(seq 120); do
  shot toy-held
  t=$(pixels appeared "$out/sky-empty.png" "$out/toy-held.png" --box "$sky_box")
  [ "$(field "$t" 1)" -ge 100 ] && break
  sleep 0.25
done
[ "$(field "$t" 1)" -ge 100 ] || fail "the cloud was not put in the sky: $t"
around() { # a box round the centre of what appeared, wide enough for a trail
  local x y
  x=$(printf '%.0f' "$(field "$1" 2)")
  y=$(printf '%.0f' "$(field "$1" 3)")
  echo "$((x - 150)),$((y - 100)),$((x + 150)),$((y + 100))"
}
held=$(field "$(pixels changed "$out/sky-empty.png" "$out/toy-held.png" --box "$(around "$t")")" 1)
up i
mouse 900 100
down shift
press_button 1
trail=0
for _ in $(seq 12); do
  step import -window "$(window_id)" "$out/toy-pulled.png" 2>/dev/null || continue
  t=$(pixels appeared "$out/sky-empty.png" "$out/toy-pulled.png" --box "$sky_box")
  [ "$(field "$t" 1)" -ge 100 ] || continue
  footprint=$(field "$(pixels changed "$out/sky-empty.png" "$out/toy-pulled.png" --box "$(around "$t")")" 1)
  if [ "$footprint" -gt "$trail" ]; then
    trail=$footprint
    cp "$out/toy-pulled.png" "$out/toy-trail.png"
  fi
  [ "$trail" -ge $((held * 8 / 5)) ] && break
done
release_button 1
up shift
[ "$trail" -ge $((held * 8 / 5)) ] ||
  fail "no trail behind the pulled cloud: it covers at most $trail pixels, $held held still"
echo "ghost copies: the pulled cloud covers $trail pixels of the sky, $held held still"

# The windows back (F3 again) take the hint away; so does play.
mouse 300 300
key F3
hint_gone() { shot "$1" && [ "$(pixels count "$out/$1.png" "$hint_box" 255,255,0)" -le 10 ]; }
wait_until "the F3 hint gone with the windows back" hint_gone windows-back
# In play the HUD's first line says GAME MODE, in green.
playing() { shot back-in-play && [ "$(pixels count "$out/back-in-play.png" 15,12,135,28 0,255,0)" -ge 40 ]; }
key F2
wait_until "play again after F2" playing
hint_gone back-in-play || fail "the F3 hint stays in play: $(pixels count "$out/back-in-play.png" "$hint_box" 255,255,0) yellow pixels"
stop_game
echo "PASS"
