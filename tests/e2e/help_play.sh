# Sourced by the end-to-end scripts that play over the help in the game's
# window, after game_session.sh (needs $tree, $out, $work and $stderr, the
# game's stderr file): a copy of the runnable tree in $work/tree whose help
# page is the test's own, and the looks at the game that show what it heard.

# own_help_page [attributes]: the tree copied, its help page blue, magenta once
# clicked, green once the wheel turned over it; the attributes go on its body
# as well.
own_help_page() {
  cp -r "$tree" "$work/tree" || fail "cannot copy $tree"
  mkdir -p "$work/tree/Editor"
  cat >"$work/tree/Editor/kiv_help.html" <<HTML
<!DOCTYPE html><html><head><meta charset="utf-8"><title>HELP (F1)</title>
<script src="kiv_edit.js"></script>
<style>html, body { margin: 0; height: 100%; background: #2040c0; }</style></head>
<body onclick="document.body.style.background = '#c000c0'"
      onwheel="document.body.style.background = '#00c000'" ${1:-}></body></html>
HTML
}

help_box=300,100,700,400 # the help opens in the middle of the window
page_box=766,30,1016,570 # the mode pages at the right edge
scene_box=0,420,1023,575 # below the help, where the view shows the ground
recording=$work/tree/Scenes/recording01.kir
changed() { pixels changed "$out/$1.png" "$out/$2.png" --box "$3" | awk '{ print $1 }'; }
# wait_colour <shot> <box> <r,g,b> <least> <what>: screenshots until the box
# holds that many pixels of the colour.
has_colour() { shot "$1" && [ "$(pixels count "$out/$1.png" "$2" "$3")" -ge "$4" ]; }
wait_colour() {
  wait_until "$1: $5" has_colour "$1" "$2" "$3" "$4"
  echo "$1: $5"
}
# alike_last <shot> <box>: the picture alike the one taken before it under
# that name (kept as <shot>-a) in the box.
alike_last() {
  [ -f "$out/$1.png" ] && mv "$out/$1.png" "$out/$1-a.png"
  shot "$1" && [ -f "$out/$1-a.png" ] && [ "$(changed "$1-a" "$1" "$2")" -le 300 ]
}
# view_still <shot>: two pictures in a row alike below the help.
view_still() { alike_last "$1" "$scene_box"; }
# view_moved <reference shot> <shot>: most of the scene below the help moved.
view_moved() { shot "$2" && [ "$(changed "$1" "$2" "$scene_box")" -ge 20000 ]; }

# The recording Ctrl+F10 saves, read once the game says it saved it: "steps,
# steps with D down, whether those are one run, how many of them at its end
# kept the aim of its last (the pointer on a page, where the aim is not the
# robot's), steps with fire down, zooms seen, first zoom, last zoom, D down in
# the last step". Run in a subshell (its answer read), it counts the notices
# afresh each time.
saved_recording() {
  local saves
  saves=$(grep -cF "the recording (" "$stderr")
  key ctrl+F10
  wait_until "the notice of the recording Ctrl+F10 saved" said "$stderr" "the recording (" $((saves + 1))
  [ -s "$recording" ] || fail "Ctrl+F10 saved no recording"
  PYTHONPATH=$here /usr/bin/python3 - "$recording" <<'PY'
import struct, sys
from recording_frames import frames, held_run
frames = frames(sys.argv[1])
count = len(frames)
zooms = [round(struct.unpack_from("<f", f, 48)[0], 3) for f in frames]
held = [i for i, f in enumerate(frames) if f[10]]
one_run = held_run(frames, 10)[1]
aim = lambda i: frames[i][24:32]
kept = 0
while held and kept < len(held) and aim(held[-1 - kept]) == aim(held[-1]):
    kept += 1
print(count, len(held), one_run, kept, sum(f[33] for f in frames), len(set(zooms)), zooms[0], zooms[-1],
      frames[-1][10])
PY
}
