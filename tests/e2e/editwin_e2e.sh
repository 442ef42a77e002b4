#!/usr/bin/env bash
# The edit windows over the running game, under a private X server: F2 opens
# the editor's page (the robot page, a run's first edit mode, with the robot
# editor's own panel beside it: a screenshot for a person to look at; F7
# closes the panel) and F1 the help over the scene (their pages' pixels show
# in screenshots of the game window), F4 the texture library, whose page
# (replaced here by one that changes colour when clicked) takes a click made
# in the game window; F11 moves it into a desktop window of its own and F12
# brings it back; the game window shrunk to nearly nothing and grown again
# gives it back its place and size; its web process killed, the page loads
# again by itself and the game goes on. Runs on a copy of the runnable tree's
# program beside the shipped content; screenshots are kept in the output
# folder.
# usage: editwin_e2e.sh <runnable tree> <output folder>
set -u
tree=$(cd "$1" && pwd)
out=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
source "$here/game_session.sh"

# The program is copied (it finds its data beside its own folder); the content
# is the shipped one, and an Editor folder holds the test's own pages, which are
# served before the packed ones of the same names.
mkdir -p "$work/tree/Editor"
cp -r "$tree/Bin" "$work/tree/Bin"
for entry in "$tree"/*; do
  name=$(basename "$entry")
  [ "$name" = Bin ] || [ "$name" = Editor ] || ln -s "$entry" "$work/tree/$name"
done
cat >"$work/tree/Editor/kiv_texture_lib.html" <<'HTML'
<!DOCTYPE html><html><head><style>
html, body { margin: 0; height: 100%; background: #00c000; }
</style></head>
<body onclick="document.body.style.background = '#ff00ff'">
<p id="words" style="position: absolute; left: 0; top: 150px; width: 95px; margin: 0; font: 20px sans-serif">
words to drag words to drag</p>
<script>
// Words selected show in yellow, for the drag out of the page's desktop window.
document.addEventListener('selectionchange', function () {
  document.getElementById('words').style.background = String(getSelection()) ? '#ffff00' : '';
});
</script></body></html>
HTML
# The help is the test's own plain page too, so that what the shipped help says
# never decides where its colour shows.
cat >"$work/tree/Editor/kiv_help.html" <<'HTML'
<!DOCTYPE html><html><head><meta charset="utf-8"><title>HELP (F1)</title><style>
html, body { margin: 0; height: 100%; background: #2060a0; }
</style></head><body></body></html>
HTML

start_game "$work/tree/Bin" "$out/editwin-stderr.txt"
# The mouse rests where no window opens, so the focus follows no window yet.
move_pointer 40 560 "$(window_id)"

# The scene before any window: the sky where the editor's page opens (the
# camera follows the robot, and the ground lies a little below).
wait_for_patch no-windows 200x140+800+100 107 161 219

# F2: the robot page at the right edge, drawn over the scene in the pages'
# background colour, and the robot editor's panel beside it; F1: the help page
# in the middle, over the ground. F7 closes the panel.
page=(35 38 43)
key F2
wait_for_patch editor-f2 200x200+800+100 "${page[@]}"
# The picture for a person to look at, once the panel beside the page is drawn whole.
drawn_whole() {
  [ -f "$out/robot-editor-f2.png" ] && mv "$out/robot-editor-f2.png" "$out/robot-editor-f2-a.png"
  shot robot-editor-f2 && [ -f "$out/robot-editor-f2-a.png" ] &&
    [ "$(pixels changed "$out/robot-editor-f2-a.png" "$out/robot-editor-f2.png" --box 255,20,695,200 | awk '{ print $1 }')" -le 20 ]
}
wait_until "the robot editor's panel drawn whole" drawn_whole
key F1
wait_for_patch help-f1 300x80+350+450 32 96 160
key F1
key F7

# F4: the texture library, our green page, at the left; a click inside it
# reaches the page, which turns magenta.
key F4
wait_for_patch library-f4 200x200+200+150 0 192 0
move_pointer 300 250 "$(window_id)"
sleep 0.3
click 1
wait_for_patch library-clicked 200x200+200+150 255 0 255

# F11 with the mouse over it: the page moves into a desktop window of its own
# and leaves the game window; F12 brings it back.
key F11
for _ in $(seq 80); do
  [ -n "$(step xdotool search --onlyvisible --name '^TEXTURE LIBRARY \(F4\)$' 2>/dev/null)" ] && break
  sleep 0.1
done
[ -n "$(step xdotool search --onlyvisible --name '^TEXTURE LIBRARY \(F4\)$' 2>/dev/null)" ] ||
  fail "no desktop window for the texture library"
step import -window "$(window_id)" "$out/library-own-window.png" || fail "no screenshot"
read -r r g b <<<"$(patch_rgb "$out/library-own-window.png" 200x200+200+150)"
[ "$r" -ge 243 ] && [ "$g" -le 12 ] && [ "$b" -ge 243 ] && fail "the page still shows in the game window"
key F12
wait_for_patch library-back 200x200+200+150 255 0 255

# The game window shrunk to 320 x 200, then to 1 x 1, squeezes the windows
# into its corner; grown back to 1024 x 576, the library is at its own place
# and size again, its far corner where it was.
# squeezed <width> <height>: a screenshot of that size that the game drew at
# it, the library's frame in its top left corner (dark), its page (magenta)
# beside where there is room.
squeezed() {
  local r g b shot="$out/squeezed-$1x$2.png"
  step import -window "$(window_id)" "$shot" && [ "$(step identify -format '%wx%h' "$shot")" = "$1x$2" ] || return 1
  read -r r g b <<<"$(patch_rgb "$shot" 1x1+0+0)"
  [ "$r" -le 40 ] && [ "$g" -le 40 ] && [ "$b" -le 50 ] || return 1
  [ "$1" -lt 100 ] || [ "$(pixels count "$shot" "0,0,$(($1 - 1)),$(($2 - 1))" 255,0,255)" -ge 20000 ]
}
for size in "320 200" "1 1"; do
  # shellcheck disable=SC2086
  step xdotool windowsize "$(window_id)" $size
  # shellcheck disable=SC2086
  wait_until "the game drawn at $size, the library squeezed into it" squeezed $size
done
step xdotool windowsize "$(window_id)" 1024 576
wait_for_patch library-regrown 200x200+580+360 255 0 255

# The web engine's process killed as a crash ends it: the player is told,
# the texture library's page loads again by itself (green again, as loaded
# afresh) and takes clicks again, and the game goes on.
descends_from() { # pid ancestor
  local p=$1
  while [ -n "$p" ] && [ "$p" -gt 1 ]; do
    [ "$p" = "$2" ] && return 0
    p=$(awk '{ print $4 }' "/proc/$p/stat" 2>/dev/null)
  done
  return 1
}
killed=0
for p in $(pgrep WebKitWebProces); do
  descends_from "$p" "$game" && kill -9 "$p" && killed=$((killed + 1))
done
[ "$killed" -gt 0 ] || fail "no web process of the game to kill"
wait_for_patch library-after-crash 200x200+200+150 0 192 0
move_pointer 300 250 "$(window_id)"
sleep 0.3
click 1
wait_for_patch library-clicked-after-crash 200x200+200+150 255 0 255
grep -q "the web engine's process crashed; loading again: .*kiv_texture_lib.html" "$out/editwin-stderr.txt" ||
  fail "the player was not told which pages were lost"
kill -0 "$game" 2>/dev/null || fail "the game ended with its web process"

# F11 moves the library into its desktop window again, which is put aside,
# beyond the game window's right edge. There the words at its left are
# selected, pressed again and dragged out onto the game window by a quick
# hand, and let go: the drag ends at the release, and F1 over the game window
# shows the help. (The engine began the desktop's drag after the release, and
# it went on holding the pointer until the next click.)
library_window() { step xdotool search --onlyvisible --name '^TEXTURE LIBRARY \(F4\)$' 2>/dev/null | head -1; }
desktop_library() { [ -n "$(library_window)" ]; }
key F11
wait_until "the library's desktop window" desktop_library
lib=$(library_window)
step xdotool windowmove "$lib" 1030 100 || fail "the library's desktop window could not be moved aside"
words_selected() {
  step import -window "$lib" "$out/library-words.png" &&
    [ "$(patch_rgb "$out/library-words.png" 15x10+72+228 | awk '{ print ($1 > 200 && $2 > 200 && $3 < 100) }')" = 1 ]
}
send_input "the words selected" mousemove --window "$lib" 4 162 sleep 0.2 mousedown 1 sleep 0.2 \
  mousemove --window "$lib" 40 165 sleep 0.1 mousemove --window "$lib" 90 168 sleep 0.2 mouseup 1
wait_until "the words selected in the library's desktop window" words_selected
send_input "the words dragged onto the game window" mousemove --window "$lib" 30 162 sleep 0.3 mousedown 1 \
  mousemove --window "$lib" 40 170 mousemove --window "$lib" 20 220 mousemove --window "$(window_id)" 900 400 \
  mousemove --window "$(window_id)" 700 300 mouseup 1
sleep 0.3
key F1
wait_for_patch help-after-drag 300x80+350+450 32 96 160

grep -q "did not load" "$out/editwin-stderr.txt" && fail "a page did not load: $(grep -m3 'did not load' "$out/editwin-stderr.txt")"
kill "$game" 2>/dev/null
wait "$game" 2>/dev/null
game=
echo "edit windows: all steps passed"
