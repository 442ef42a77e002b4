#!/usr/bin/env bash
# The scene editor under a private X server, on a copy of the runnable tree:
# in edit mode's terrain page a click picks a piece of the ground, a Shift drag
# lifts it, Ctrl+Insert makes a copy that a second drag carries aside, T marks
# the grid's cells that hold terrain (the terrain page, which said no piece
# was picked before the click, shows the piece), a slippery value typed for the copy on
# the terrain page is handed over unconfirmed as the pointer goes back to the
# scene, F9 starts the level again with both
# pieces where the drags left them, and Ctrl+S then saves them there; the game
# started again shows both pieces where they were left, and the scene file
# holds one terrain object more, the copy alone with the slippery value typed.
# There, a slippery value no scene file holds, given by the Lua console, is
# refused by Ctrl+S and not kept at the quit, both naming the piece, and the
# next start offers no kept copy. On a tree of its own, a save in the middle of
# a recording lets the recording go on, and an edit left unsaved is kept aside
# as the game ends. Screenshots are kept in the output folder for a person to
# look at.
# usage: sceneedit_e2e.sh <runnable tree> <output folder>
set -u
tree=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
source "$here/game_session.sh"
page_stderr="$out/sceneedit-stderr.txt"
source "$here/page_reports.sh"
shot() { step import -window "$(window_id)" "$out/$1.png" || fail "no screenshot $1"; }
pixels() { step /usr/bin/python3 "$here/pixels.py" "$@"; }
source "$here/scene_editing.sh"
# shows_saved_level <shot>: a start shows the level as Ctrl+S saved it, the
# lifted piece and its copy where the drags left them. Its view rests where the
# robot came down, so the picture taken then (edit-reset) is found in the shot
# first; where the pieces lay in it, the shot shows ground, that picture again,
# and not the one before the edits. (A start showing only sky would differ
# from the level before the edits everywhere.)
shows_saved_level() {
  local dx dy box at same before
  read -r dx dy <<<"$(pixels offset "$out/edit-reset.png" "$out/$1.png" 0,240,759,575 320,48)"
  for box in 250,390,350,460 470,390,570,460; do
    at=$(echo "$box" | awk -F, -v dx="$dx" -v dy="$dy" '{ print $1 + dx "," $2 + dy "," $3 + dx "," $4 + dy }')
    same=$(changed edit-reset "$1" "$box@$dx,$dy")
    before=$(changed edit-before "$1" "$box@$dx,$dy")
    echo "$1, its view $dx,$dy from the first start's: $same pixels changed from the level as saved in $box, $before from the level before the edits"
    ground_seen "$1" "$at" || fail "$1 shows no ground where the level's pieces lie ($at)"
    [ "$same" -lt 300 ] || fail "$1 does not show the level as saved in $box ($same pixels changed)"
    [ "$before" -gt 1500 ] || fail "$1 shows the level as it was before the edits in $box ($before pixels changed)"
  done
}
terrain_count() { od -An -tu4 -j1 -N4 "$1" | tr -d ' '; }

cp -r "$tree" "$work/tree" || fail "cannot copy $tree"
report_pages "$work/tree" '["#sto_slip", "#block_sto .kiv-block-note", "#nav_console", "#console_in"]'
scene="$work/tree/Scenes/Scene01.kis"
count_before=$(terrain_count "$scene")

move_pointer 1200 760
start_game "$work/tree/Bin" "$out/sceneedit-stderr.txt"
paused_start edit-before
key F2
# The robot editor opens beneath the pointer, and a key over it is its own:
# once edit mode shows its page, the pointer goes down onto the ground at the
# left first (the editor's window covers the right), where, once the terrain
# page shows, a click picks the topmost piece.
wait_until "edit mode's page" shows edit-before edit-mode 766,30,1016,570 3000
mouse_to 300 545
slow_key 2
wait_until "the terrain page" shows edit-mode edit-terrain-page 766,30,1016,570 3000
# Before the click no piece is picked, and the page says so; the click's piece takes the note away.
note() { page_says where kiv_edit_terrain.html "#block_sto .kiv-block-note"; }
no_piece_told() { [ "$(note)" != none ]; }
piece_shown() { [ "$(note)" = none ]; }
wait_until "the terrain page saying no piece is picked" no_piece_told
click 1
# The drag comes once the click's pick shows: a hand does not press again within the frame it clicked in.
wait_until "the piece picked by the click" picked edit-picked 545 "-1 -1"
wait_until "the terrain page showing the piece picked" piece_shown
shift_drag 300 545 0 -120
# The first edit of the terrain ends the recording the level's start began, and the game says so.
wait_until "the piece lifted" said "$out/sceneedit-stderr.txt" "edits of the terrain are not recorded"
wait_until "the lifted piece drawn whole" still edit-lifted
key ctrl+Insert
wait_until "the copy picked, beside the piece" picked edit-copy-picked 430 "$(frame_edges edit-lifted 430)"
shift_drag 300 425 220 0
wait_until "the copy carried aside" picked edit-copied 430 "$(frame_edges edit-copy-picked 430)"
wait_until "the copy drawn whole" still edit-copied
# Ctrl+Z held as a slow hand holds it, past the repeat delay, takes back one
# drag, the copy's, which lies beside the piece again, and says so once;
# Ctrl+Shift+Z held as long brings that drag again, once. (Z's repeats took
# back the lift as well and said "nothing left" for every repeat beyond.) The
# game has taken a hold whole once it has answered a key pressed after it.
told() { grep -c "^Orlimbar: $1" "$out/sceneedit-stderr.txt"; }
# The copy's frame crosses row 430 within a few pixels of where it did right after Ctrl+Insert.
undone() {
  shot edit-undone &&
    echo "$(frame_edges edit-undone 430) $(frame_edges edit-copy-picked 430)" |
    awk '$1 >= 0 && ($1 - $3) ^ 2 <= 9 && ($2 - $4) ^ 2 <= 9 { ok = 1 } END { exit !ok }'
}
down ctrl
down z
sleep 0.5
up z
up ctrl
wait_until "the copy back beside the piece" undone
down ctrl
down shift
down z
sleep 0.5
up z
up shift
up ctrl
wait_until "the copy's drag brought again" said "$out/sceneedit-stderr.txt" "REDO APPLIED"
[ "$(told UNDO)" -eq 1 ] || fail "Ctrl+Z held took $(told "UNDO APPLIED") steps back: $(grep UNDO "$out/sceneedit-stderr.txt")"
wait_until "the copy carried aside again" still edit-copied
# T draws the grid: the cells that hold the terrain's edges are marked in orange over its lines.
marked() { shot edit-grid && [ "$(pixels changed "$out/edit-copied.png" "$out/edit-grid.png" --box 0,40,1024,576 255,150,40 | awk '{ print $2 }')" -gt 500 ]; }
key t
wait_until "the grid's cells marked for the terrain" marked
key t
[ "$(told REDO)" -eq 1 ] || fail "Ctrl+Shift+Z held brought $(told "REDO APPLIED") steps again: $(grep REDO "$out/sceneedit-stderr.txt")"
# Slippery typed for the copy on the terrain page and not confirmed (no
# Return): the pointer going back to the scene hands it over, as a browser
# does when a field loses the keys, and the page then shows what the game holds.
scroll_to kiv_edit_terrain.html "#sto_slip"
click_element kiv_edit_terrain.html "#sto_slip"
key ctrl+a
type_into kiv_edit_terrain.html "#sto_slip" 0.5
mouse_to 300 300
value_shown kiv_edit_terrain.html "#sto_slip" 0.5000 >/dev/null
# The drags shaped the level: a level reset keeps both pieces where they were
# left, and Ctrl+S saves them there. The save comes after the reset: once the
# scene is written, the picture shows the reset.
key F9
down ctrl
down s
sleep 0.3
up s
up ctrl
saved() { [ "$(terrain_count "$scene")" -eq $((count_before + 1)) ]; }
wait_until "the scene Ctrl+S saves with the copy" saved
rm -f "$out/edit-reset.png"
wait_until "the reset level standing still" still edit-reset
stop_game

count_after=$(terrain_count "$scene")
[ "$count_after" -eq $((count_before + 1)) ] ||
  fail "the saved scene holds $count_after terrain objects, $count_before before the copy"
echo "terrain objects: $count_before, then $count_after"
# The slippery value of each terrain object in a scene file.
slipperies() {
  /usr/bin/python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
count, at = struct.unpack_from("<i", data, 1)[0], 5
for _ in range(count):
    length = struct.unpack_from("<I", data, at + 1)[0]
    at += 1 + 4 + length + 4 + 141 + 3
    print(round(struct.unpack_from("<f", data, at)[0], 3))
    at += 4 + 22
PY
}
slippery=$(slipperies "$scene" | grep -c '^0\.5$')
[ "$slippery" -eq 1 ] || fail "the saved scene holds $slippery pieces of the slippery value typed, not the copy alone"
echo "pieces saved with the slippery value typed and not confirmed: $slippery"

move_pointer 1200 760
page_stderr="$out/sceneedit-restart-stderr.txt"
start_game "$work/tree/Bin" "$page_stderr"
paused_start edit-restarted

# ---- A level the game would refuse is neither saved nor kept ----
# A line in the Lua console gives the piece a click picked a slippery value no
# scene file can hold: Ctrl+S refuses it, naming the piece, and the file stays
# as saved; Escape's quit keeps no copy either, and names the piece that held
# it back; the next start then has no kept copy to offer, and plays the level
# as saved.
cp "$scene" "$work/saved-with-copy.kis"
key F2
wait_until "edit mode's page again" shows edit-restarted edit-mode-again 766,30,1016,570 3000
mouse_to 300 545
slow_key 2
wait_until "the terrain page again" shows edit-mode-again edit-terrain-again 766,30,1016,570 3000
wait_until "the terrain page saying no piece is picked again" no_piece_told
# The click goes where the picture shows ground, a little below its top: where
# the view rests depends on where the robot came down.
ground_at=$(pixels ground "$out/edit-terrain-again.png" 300)
[ "$ground_at" -ge 40 ] && [ "$ground_at" -le 540 ] ||
  fail "no ground to pick in the column x=300 after the restart (screenshot edit-terrain-again)"
mouse_to 300 $((ground_at + 24))
click 1
wait_until "the terrain page showing the piece the click picked" piece_shown
shot edit-refused-picked
scroll_to kiv_edit_terrain.html "#nav_console"
click_element kiv_edit_terrain.html "#nav_console"
click_element kiv_lua_console.html "#console_in"
type_into kiv_lua_console.html "#console_in" 'scene:STO_SetSlippery(2000000)'
key ctrl+Return
value_shown kiv_edit_terrain.html "#sto_slip" 2000000 >/dev/null
click_at 843 55 # the console frame's close button, drawn by the game
mouse_to 300 545
# A Ctrl+S that reached the closing console is pressed again, as a hand would.
refused() { said "$page_stderr" "Scene Scenes/Scene01.kis could not be saved: terrain object"; }
for _ in 1 2 3; do
  key ctrl+s
  for _ in $(seq 40); do refused && break 2; sleep 0.25; done
done
refused || fail "Ctrl+S did not refuse the slippery value no scene file holds: $(tail -n 5 "$page_stderr")"
cmp -s "$scene" "$work/saved-with-copy.kis" || fail "the refused save wrote over the scene file"
# The piece named: "terrain object <n> (<picture>)".
named() { grep -m1 -oE "$1: terrain object [0-9]+ \([^)]*\)" "$2" | sed 's/.*: //'; }
save_named=$(named "could not be saved" "$page_stderr")
stop_game
unsaved="$work/tree/Scenes/backups/unsaved-edit-scene.kis"
[ -f "$unsaved" ] && fail "the level the game would refuse was kept in $unsaved"
quit_named=$(named "could not be kept in Scenes/backups/unsaved-edit-scene.kis" "$page_stderr")
[ -n "$quit_named" ] && [ "$quit_named" = "$save_named" ] ||
  fail "the quit did not name the piece it could not keep, $save_named: $(tail -n 3 "$page_stderr")"
echo "refused by Ctrl+S and not kept at the quit: $quit_named"

move_pointer 1200 760
start_game "$work/tree/Bin" "$out/sceneedit-after-refused-stderr.txt"
paused_start edit-after-refused
stop_game
grep -m1 "unsaved edits when the game last ended" "$out/sceneedit-after-refused-stderr.txt" &&
  fail "the start offered a kept copy of a level no scene file holds"
grep -m1 -i "damaged" "$out/sceneedit-after-refused-stderr.txt" && fail "the start found the scene damaged"
shows_saved_level edit-after-refused

marked=$(pixels changed "$out/edit-copied.png" "$out/edit-grid.png" --box 0,40,1024,576 255,150,40 | awk '{ print $2 }')
echo "grid cells marked for the terrain: $marked pixels"
[ "$marked" -gt 500 ] || fail "T marks no cells of the terrain ($marked pixels towards orange)"

# The level reset left both pieces where the drags had left them: below the
# robot, whose start the reset brings back, the picture is the one before it.
for box in 250,390,350,460 470,390,570,460; do
  moved=$(changed edit-copied edit-reset "$box")
  echo "F9 changed $moved pixels in $box"
  [ "$moved" -lt 300 ] || fail "F9 put the dragged terrain back in $box ($moved pixels changed)"
done

shows_saved_level edit-restarted

# ---- A save during a recording lets the recording go on ----
# On a tree of its own. The pointer goes above the ground, where the far hills
# (layer -9) show, and a click picks a piece of them; Ctrl+Insert copies it:
# the copy comes last in the game's list, and before the plane of play's
# pieces in the file. Once the copy shows (a busy game takes the keys of
# several frames in one, its recording keys before the editor's), F9 starts a
# recording, paused, whose steps are O's single steps; Ctrl+S in their middle
# saves the scene, and Ctrl+F10 then saves a recording that holds the steps on
# both sides of the save, with nothing said of the recording's end, nor of a
# replay on other terrain than the level's. Moved afterwards (F9 first: a
# replay takes no edit) and left unsaved, the copy is kept aside as Escape
# ends the game, and the scene file stays as last saved.
cp -r "$tree" "$work/rec" || fail "cannot copy $tree"
recscene="$work/rec/Scenes/Scene01.kis"
kir="$work/rec/Scenes/recording01.kir"
kept="$work/rec/Scenes/backups/unsaved-edit-scene.kis"
errors="$out/sceneedit-record-stderr.txt"
backups() { find "$work/rec/Scenes/backups" -maxdepth 1 -name 'Scene01.*.kis' 2>/dev/null | wc -l; }
# The number of terrain objects of a layer in a scene file.
layer_count() {
  /usr/bin/python3 - "$1" "$2" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
count, at, n = struct.unpack_from("<i", data, 1)[0], 5, 0
for _ in range(count):
    length = struct.unpack_from("<I", data, at + 1)[0]
    at += 1 + 4 + length
    n += struct.unpack_from("<i", data, at)[0] == int(sys.argv[2])
    at += 4 + 141 + 3 + 4 + 22
print(n)
PY
}
# wait_until <what> <command>...: the game's own state (a file it wrote, its HUD) looked at until it
# holds, with a deadline only against a game that never gets there.
wait_until() {
  local what=$1
  shift
  for _ in $(seq 150); do
    "$@" && return 0
    kill -0 "$game" 2>/dev/null || fail "the game ended before $what: $(cat "$errors")"
    sleep 0.2
  done
  fail "no $what within 30 seconds"
}
scene_backed_up() { [ "$(backups)" -gt "$backups_before" ]; }
save_scene() {
  backups_before=$(backups)
  key ctrl+s
  wait_until "backup of the scene Ctrl+S saved" scene_backed_up
}
copy_saved() { [ "$(layer_count "$recscene" -9)" -eq $((far_before + 1)) ]; }
recording_saved() { [ -s "$kir" ]; }
# The HUD's replay lines, in green at the top right (in edit mode below the line of its keys).
replay_shown() {
  shot replay-hud
  [ "$(pixels count "$out/replay-hud.png" 590,6,800,50 0,255,0)" -gt 100 ]
}
replay_gone() { ! replay_shown; }

far_before=$(layer_count "$recscene" -9)
for _ in $(seq 50); do
  step xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done
move_pointer 1200 760
start_game "$work/rec/Bin" "$errors"
aim_spot
wait_for_patch record-start 200x120+800+100 107 161 219
key p
key F2
mouse_to 600 330
slow_key 2
click 1
shot record-picked
# The copy shows as the outline of the piece picked, now beside it. A key let go in the frame that
# ends a click is not the editor's: the copy is asked for again when none shows.
copy_shown() {
  shot record-copied
  [ "$(pixels changed "$out/record-picked.png" "$out/record-copied.png" --box 0,60,760,576 255,255,0 |
    awk '{ print $2 }')" -gt 150 ]
}
for _ in 1 2 3; do
  key ctrl+Insert
  for _ in $(seq 10); do
    copy_shown && break 2
    sleep 0.2
  done
done
copy_shown || fail "Ctrl+Insert showed no copy (screenshots record-picked, record-copied)"
# What the game says from F9 on is of the new recording: the copy ended the one before.
said_before=$(wc -l <"$errors")
said() { tail -n +$((said_before + 1)) "$errors"; }
key F9
taps o 30 || fail "the single steps before the save could not be sent"
save_scene
taps o 30 || fail "the single steps after the save could not be sent"
key ctrl+F10
wait_until "recording saved by Ctrl+F10" recording_saved
n=$(od -An -tu4 -j1 -N4 "$kir" | tr -d ' ')
m=$(od -An -tu4 -j$((6 + 8 * n)) -N4 "$kir" | tr -d ' ')
echo "the recording across the save holds $m steps"
said | grep -m1 "the recording ends" && fail "the save ended the recording"
said | grep -m1 "the replay shows the terrain its recording began with" && fail "F10 took the save for a terrain edit"
[ "$m" -gt 30 ] || fail "the recording holds $m steps: it ended at the save"
copy_saved || fail "the copy saved is no far piece's: layer -9 holds $(layer_count "$recscene" -9) pieces, $far_before before"
wait_until "the HUD's replay lines" replay_shown
cp "$recscene" "$work/saved.kis"

key F9
wait_until "the end of the replay on the HUD" replay_gone
shift_drag 300 400 0 -60
stop_game
[ -f "$kept" ] || fail "the copy moved and left unsaved was not kept in $kept: $(cat "$errors")"
grep -q "The level had unsaved edits: kept in Scenes/backups/unsaved-edit-scene.kis" "$errors" ||
  fail "nothing said the unsaved edit was kept: $(cat "$errors")"
cmp -s "$recscene" "$work/saved.kis" || fail "the end of the game wrote over the scene file"
echo "PASS"
