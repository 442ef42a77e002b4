#!/usr/bin/env bash
# Sourced by the end-to-end scripts after they define fail and step: finds the
# game's window, starts the game of a runnable tree, waiting for its window,
# reads the colours of its screenshots, and brings the keyboard (keyboard.sh)
# and the mouse (mouse.sh).
source "$(dirname "${BASH_SOURCE[0]}")/keyboard.sh"
source "$(dirname "${BASH_SOURCE[0]}")/mouse.sh"

# The game's window: the one start_game saw shown, which stays the same while
# that game runs (a resize re-creates only the drawing window inside it), so a
# busy machine does not search the window system again for every screenshot
# and move of the mouse.
game_window=
window_id() {
  if [ -n "$game_window" ]; then echo "$game_window"; else step xdotool search --name '^Orlimbar$' 2>/dev/null | head -1; fi
}

# start_game <program folder> <stderr file>: sets $game to the game's process.
start_game() {
  game_window=
  (cd "$1" && exec ./Game) 2>"$2" &
  game=$!
  # The window system is given a small window of that name as soon as the
  # game starts, and the game's own window, of the game's size, only once its
  # drawing context is made, which on a busy machine takes seconds: a key
  # sent before then finds no window of the game under the pointer and is
  # lost. So the window counts as open only when it is shown, three polls in
  # a row.
  local seen=0
  for _ in $(seq 200); do
    if [ -n "$(step xdotool search --onlyvisible --name '^Orlimbar$' 2>/dev/null | head -1)" ]; then
      seen=$((seen + 1))
      [ "$seen" -ge 3 ] && break
    else
      seen=0
    fi
    kill -0 "$game" 2>/dev/null || fail "the game ended at start: $(cat "$2")"
    sleep 0.05
  done
  [ "$seen" -ge 3 ] || fail "no window titled Orlimbar"
  game_window=$(window_id)
}

# wait_until <what> <command>...: asks the command again and again, a quarter
# second apart, until it holds: the game's own state waited for (a file it
# wrote, a line on its stderr, a picture), as long as a busy machine takes,
# within a bound that only a broken game reaches.
wait_until() {
  local what=$1
  shift
  for _ in $(seq 480); do
    "$@" && return 0
    sleep 0.25
  done
  fail "$what did not come within two minutes"
}
# said <stderr file> <text> [count]: the game has written the text on its
# stderr, at least count times (once).
said() { [ "$(grep -cF -- "$2" "$1" 2>/dev/null)" -ge "${3:-1}" ]; }

# screenshot <file>: the game's window as a PNG of 8-bit RGB rows stored
# unfiltered, which pixels.py reads without starting ImageMagick once more (on
# a busy machine its start is most of what a look at a picture costs).
screenshot() { step import -window "$(window_id)" -define png:compression-filter=0 "PNG24:$1"; }

# Mean colour of a patch of a screenshot as "r g b" (0..255).
patch_rgb() {
  step convert "$1" -crop "$2" +repage -resize '1x1!' -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:
}

# In full screen the game's picture covers the X server's whole screen, whose
# corner beyond the game window shows the picture then, and the bare screen
# again once the window is back. screen_corner <shot>: the corner's colour in
# a screenshot of the screen, $out/<shot>.png.
screen_corner() { step import -window root "$out/$1.png" && patch_rgb "$out/$1.png" 160x120+1110+670; }
# screen_corner_is <shot> <the bare corner's colour> bare|picture
screen_corner_is() {
  local now
  now=$(screen_corner "$1") || return 1
  awk -v a="$2" -v b="$now" -v want="$3" 'BEGIN {
    split(a, x, " "); split(b, y, " "); d = 0
    for (i = 1; i <= 3; ++i) d += (x[i] > y[i] ? x[i] - y[i] : y[i] - x[i])
    exit !(want == "bare" ? d <= 24 : d > 60) }'
}

# Takes screenshots until the patch shows the colour (each channel within 8),
# for as long as wait_until waits: a loaded machine takes its time to draw
# the first frames. The last one stays as $out/<name>.png
# (the sourcing script sets $out).
wait_for_patch() { # name, patch, r, g, b
  local name=$1 patch=$2 r g b
  local until=$((SECONDS + 120))
  while [ "$SECONDS" -lt "$until" ]; do
    if step import -window "$(window_id)" "$out/$name.png" 2>/dev/null; then
      read -r r g b <<<"$(patch_rgb "$out/$name.png" "$patch")"
      if awk -v r="$r" -v g="$g" -v b="$b" -v R="$3" -v G="$4" -v B="$5" \
          'function d(x) { return x < 0 ? -x : x } BEGIN { exit !(d(r - R) <= 8 && d(g - G) <= 8 && d(b - B) <= 8) }'; then
        echo "$name: patch $patch is $r $g $b"
        return 0
      fi
    fi
    sleep 0.25
  done
  fail "$name: patch $patch is $r $g $b, not $3 $4 $5"
}

# The game takes the pointer as the player's only once it has moved over a few
# frames (until then it aims a little right of the centre): point_at <x> <y>
# wiggles it round the point for a second, a frame or more apart, and leaves
# it there, all from one run of the tool.
point_at() {
  local i win moves=()
  win=$(window_id)
  for i in $(seq 0 9); do moves+=(mousemove --window "$win" $(($1 + i % 2)) $(($2 + i / 2 % 2)) sleep 0.1); done
  send_input "the pointer round $1,$2" "${moves[@]}" mousemove --window "$win" "$1" "$2"
}

# Holding Escape ends the game; it must end by itself within a few seconds.
# The pointer must be over the game window, which then has the keyboard.
stop_game() {
  down Escape
  for _ in $(seq 60); do
    kill -0 "$game" 2>/dev/null || break
    sleep 0.1
  done
  up Escape 2>/dev/null
  kill -0 "$game" 2>/dev/null && fail "holding Escape did not end the game"
  wait "$game"
  game=
  game_window=
}
