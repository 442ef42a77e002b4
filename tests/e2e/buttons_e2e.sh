#!/usr/bin/env bash
# Where a button and a key belong, in the real game under a private X server,
# every key and button sent through the keyboard focus as a hand sends it. In
# play with the help shown, the right or the middle button held from the
# scene while the pointer goes onto the help: a click and two notches of the
# wheel there are the help's (its page shows it took them), and the recording
# (F9 ... Ctrl+F10) holds no shot and one zoom. In edit mode, Ctrl pressed
# over the terrain page and held while the pointer goes back over the scene:
# Z then is the page's (the page shows it), and the piece a Shift drag lifted
# stays where it is; Ctrl pressed over the scene makes Z the scene's undo,
# which puts the piece back. Every step waits for the game's own state (its
# pictures, its stderr, the recording read back).
# usage: buttons_e2e.sh <runnable tree> <output folder>
set -u
tree=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
rm -f "$out"/*.png
source "$here/game_session.sh"

# The help and the terrain page are the test's own (the help: help_play.sh;
# blue again at a key typed into it). The terrain page: grey, yellow while it
# has the pointer, orange while it also holds Ctrl, cyan once a Z reached it.
stderr=$out/buttons-stderr.txt
source "$here/help_play.sh"
own_help_page "onkeydown=\"document.body.style.background = '#2040c0'\""
cat >"$work/tree/Editor/kiv_edit_terrain.html" <<'HTML'
<!DOCTYPE html><html><head><meta charset="utf-8"><title>EDITOR (F2)</title>
<script src="kiv_edit.js"></script>
<script>
var zSeen = false, ctrlHeld = false;
function paint() {
  document.body.style.background =
    zSeen ? '#00c0c0' : !kiv_focused ? '#808080' : ctrlHeld ? '#e07000' : '#e0e000';
}
var pageFocus = focus_window_event, pageBlur = blur_window_event;
focus_window_event = function () { pageFocus(); paint(); };
blur_window_event = function () { pageBlur(); paint(); };
document.addEventListener('keydown', function (e) {
  if (e.key === 'Control') ctrlHeld = true;
  if (e.key === 'z') zSeen = true;
  paint();
});
document.addEventListener('keyup', function (e) { if (e.key === 'Control') ctrlHeld = false; paint(); });
</script>
<style>html, body { margin: 0; height: 100%; background: #808080; }</style></head>
<body></body></html>
HTML

# "steps with fire down, zooms seen, first zoom, last zoom" of the recording Ctrl+F10 saves.
fire_and_zoom() { saved_recording | awk '{ print $5, $6, $7, $8 }'; }

move_pointer 600 300
start_game "$work/tree/Bin" "$stderr"
point_at 187 182
wait_for_patch start 200x120+800+100 107 161 219

# ---- Another button held from the scene, a click and the wheel on the help ----
# The button goes down with the pointer over the scene, which a busy
# machine's slow frame must have heard there before the pointer goes on: the
# pointer then moves over the scene, and once the view, which leans towards
# it, is seen to move, the press came before.
# Ctrl+F10 replays what it saves: each round starts the level and shows the
# help anew.
for button in 3 2; do
  name=button-$button
  point_at 120 300
  key F9
  key F1
  wait_colour "$name-help" "$help_box" 32,64,192 30000 "the help"
  wait_until "the view standing still after F9" view_still "$name-before"
  press_button "$button"
  mouse_to 120 180
  wait_until "the view leaning up with button $button held" view_moved "$name-before" "$name-leaning"
  for x in 160 200 240 280 320 360 400; do mouse_to "$x" 300; done
  click 1
  wait_colour "$name-clicked" "$help_box" 192,0,192 30000 "the click on the help, button $button held, taken by it"
  click 4
  click 4
  wait_colour "$name-wheeled" "$help_box" 0,192,0 30000 "the wheel over the help, button $button held, taken by it"
  release_button "$button"
  key r
  wait_colour "$name-reset" "$help_box" 32,64,192 30000 "the help blue again at a key typed into it"
  mouse_to 120 300
  wait_until "the view standing still with the pointer back" view_still "$name-back"
  # Hidden before the replay hides every window, the help does not come back with edit mode.
  key F1
  read -r fired zooms first last <<<"$(fire_and_zoom)"
  echo "$name: fire in $fired steps, zoom $first .. $last ($zooms values)"
  [ "$fired" -eq 0 ] || fail "$name: the click on the help fired the gun for $fired steps"
  [ "$zooms" -eq 1 ] || fail "$name: the wheel over the help zoomed the view from $first to $last"
done
key F9

# ---- Ctrl held from the terrain page, Z over the scene ----
# The piece under the ground's left edge picked and lifted by a Shift drag,
# which Ctrl+Z takes back; its yellow frame tells where it is: the lifted
# piece's frame crosses a row above the one it had.
frame_row=300
frame_edges() { pixels frame "$out/$1.png" "$frame_row" 0 759; }
paused_still() { alike_last "$1" 0,40,759,575; }
key p
key F2
mouse_to 300 545
slow_key 2
# The page's own controls cover much of it; its colour shows between them.
terrain_page() {
  shot terrain-page &&
    [ $(($(pixels count "$out/terrain-page.png" "$page_box" 128,128,128) +
      $(pixels count "$out/terrain-page.png" "$page_box" 224,224,0))) -ge 20000 ]
}
wait_until "the terrain page" terrain_page
click 1
picked() { shot "$1" && [ "$(pixels frame "$out/$1.png" 545 0 759)" != "-1 -1" ]; }
wait_until "the piece picked by the click" picked picked
down shift
press_button 1
for y in 515 485 455 425; do mouse_to 300 "$y"; done
release_button 1
up shift
lifted() { paused_still lifted && [ "$(frame_edges lifted)" != "-1 -1" ]; }
wait_until "the lifted piece drawn whole, its frame on row $frame_row" lifted
echo "lifted: the frame at $(frame_edges lifted) on row $frame_row"

mouse_to 890 300
down ctrl
wait_colour page-ctrl "$page_box" 224,112,0 20000 "Ctrl pressed on the terrain page, taken by it"
mouse_to 40 300
wait_colour page-left "$page_box" 128,128,128 20000 "the terrain page without the pointer, Ctrl held"
slow_key z
wait_colour page-z "$page_box" 0,192,192 20000 "Z, with Ctrl from the page, taken by the page"
up ctrl
wait_until "the scene drawn whole after Z" paused_still page-chord
[ "$(frame_edges page-chord)" = "$(frame_edges lifted)" ] ||
  fail "page-chord: Ctrl+Z begun on the page also undid the lift (frame $(frame_edges lifted) -> $(frame_edges page-chord))"
echo "page-chord: the piece stays, its frame at $(frame_edges page-chord)"

# Ctrl from the scene: Z is the scene's undo, and the piece goes back down.
down ctrl
slow_key z
up ctrl
back_down() { shot scene-chord && [ "$(frame_edges scene-chord)" != "$(frame_edges lifted)" ]; }
wait_until "Ctrl+Z over the scene putting the piece back" back_down
echo "scene-chord: the piece back, its frame on row $frame_row at $(frame_edges scene-chord)"

kill -0 "$game" 2>/dev/null || fail "the game ended"
stop_game
echo "buttons and chords where they went down: all steps passed"
