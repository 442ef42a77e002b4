#!/usr/bin/env bash
# Drives the real game's recording, replay, capture and save keys under a
# private X server, on a copy of the runnable tree so the shipped content is
# never written: F9 starts a new recording, Ctrl+F10 replays it and saves it as
# a .kir file of the right size, Ctrl+Shift+F9 loads it and replays it checked,
# and the HUD says so; Ctrl+Shift+R captures numbered JPEG frames that decode
# meanwhile; F9 ends the replay; Ctrl+S writes the scene and its backup. Every
# step waits for the game's own state (a line on its stderr, the recording
# read back, the frames it captured, the HUD), bounded in time.
# usage: replay_e2e.sh <runnable tree> <output folder>
set -u
tree=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$out"
mkdir -p "$out"
root=$(mktemp -d)
source "$here/xvfb.sh"
start_xvfb || exit 1
cleanup() { [ -n "${game:-}" ] && kill "$game" 2>/dev/null; stop_xvfb; rm -rf "$root"; }
trap cleanup EXIT
export SDL_AUDIODRIVER=dummy

fail() { echo "FAIL: $*"; exit 1; }
step() { timeout 30 "$@"; }
source "$here/game_window.sh"
shot() { step import -window "$(window_id)" "$out/$1.png" || fail "no screenshot $1"; }
# The share of the HUD's replay corner drawn in its green.
replay_green() {
  step convert "$out/$1.png" -crop 200x22+598+6 +repage -fuzz 12% -fill white -opaque 'rgb(0,255,0)' \
    -fill black +opaque white -colorspace Gray -format '%[fx:mean]' info:
}
file_size() { stat -c %s "$1"; }

cp -r "$tree/Bin" "$tree/Textures" "$root/"
mkdir -p "$root/Scenes"
cp "$tree/Scenes/Scene01.kis" "$root/Scenes/"
stderr=$out/game-stderr.txt
kir="$root/Scenes/recording01.kir"

start_game "$root/Bin" "$stderr"
# The keys go to the window under the pointer, once the first frames have
# loaded the content (keys before that are not seen): the scene's sky shows.
move_pointer 512 288 "$(window_id)"
wait_for_patch started 200x40+412+60 107 161 219

# A new recording, replayed and saved: 10 + 8N + 128M bytes with M steps. The
# world runs from F9 until the recording Ctrl+F10 saves, read back, holds 100
# steps. A busy machine's frame runs at most seven steps, so a moment of play
# may hold fewer: the run is then recorded again, played twice as long.
saved=0
play=1
for _ in $(seq 6); do
  key F9
  sleep "$play"
  key ctrl+F10
  saved=$((saved + 1))
  wait_until "the notice of the saved recording" said "$stderr" "the recording (" "$saved"
  [ -f "$kir" ] || fail "Ctrl+F10 saved no recording"
  n=$(od -An -tu4 -j1 -N4 "$kir" | tr -d ' ')
  m=$(od -An -tu4 -j$((6 + 8 * n)) -N4 "$kir" | tr -d ' ')
  [ "$m" -ge 100 ] && break
  echo "recording: $m steps in $play s of play; recorded again"
  play=$((play * 2))
done
size=$(file_size "$kir")
[ "$m" -ge 100 ] || fail "the recording holds $m steps after $play s of play"
[ "$size" -eq $((10 + 8 * n + 128 * m)) ] || fail "the recording is $size bytes for N=$n M=$m"
said "$stderr" "the recording ($m steps) was saved" || fail "the game's notice does not say $m steps"
echo "recording: $n samples, $m steps, $size bytes"
green_at_least() { shot "$1" && awk -v g="$(replay_green "$1")" -v least="$2" 'BEGIN { exit !(g > least) }'; }
green_below() { shot "$1" && awk -v g="$(replay_green "$1")" -v most="$2" 'BEGIN { exit !(g < most) }'; }
wait_until "the HUD's replay lines" green_at_least replaying 0.02

# The saved recording loaded and replayed with the check on: it matches. The
# frames captured meanwhile count the steps: a captured frame runs the world a
# thirtieth of a second, the checked replay ten times that, at least twenty
# steps (the physics at 60 steps a second or more), so a frame more than the
# recording's steps at twenty a frame has replayed it whole. The capture's
# folder is new, dated, and its frames numbered from 00000 without gaps.
key ctrl+shift+F9
key ctrl+shift+r
frames=$((m / 20 + 2))
captured() {
  local folders=("$root"/Recordings/recording\ *)
  [ -d "${folders[0]}" ] && [ "$(find "${folders[0]}" -name 'kiv_rec_frm_*.jpg' | wc -l)" -ge "$frames" ]
}
wait_until "$frames captured frames of the checked replay" captured
key ctrl+shift+r
wait_until "the HUD's lines of the checked replay" green_at_least checked 0.02
said "$stderr" "determinism lost" && fail "the replay lost determinism: $(cat "$stderr")"
said "$stderr" "not loaded" && fail "the recording did not load: $(cat "$stderr")"

# F9 ends the replay: a new recording starts and the replay lines go. Those
# frames come after the capture's end, so the capture is whole by then.
key F9
wait_until "the replay lines gone after F9" green_below recording 0.005

folders=("$root"/Recordings/recording\ *)
[ "${#folders[@]}" -eq 1 ] && [ -d "${folders[0]}" ] || fail "no dated capture folder under $root/Recordings"
name=$(basename "${folders[0]}")
[[ "$name" =~ ^recording\ [0-9]{4}-[0-9]{2}-[0-9]{2}--[0-9]{2}-[0-9]{2}-[0-9]{2}$ ]] || fail "capture folder named '$name'"
count=$(find "${folders[0]}" -name 'kiv_rec_frm_*.jpg' | wc -l)
for ((i = 0; i < count; i++)); do
  f=$(printf '%s/kiv_rec_frm_%05d.jpg' "${folders[0]}" "$i")
  [ -f "$f" ] || fail "captured frame $i missing"
  kind=$(step identify -format '%m %wx%h' "$f" 2>/dev/null) || fail "captured frame $i does not decode"
  [ "$kind" = "JPEG 1024x576" ] || fail "captured frame $i is '$kind'"
done
echo "capture: $count frames of the checked replay, at least $frames of them"

# Ctrl+S writes the scene and keeps the previous one as a backup.
before=$(find "$root/Scenes" -path '*backups*' -type f | wc -l)
touch -d '2000-01-01' "$root/Scenes/Scene01.kis"
key ctrl+s
backed_up() { [ "$(find "$root/Scenes" -path '*backups*' -type f | wc -l)" -gt "$before" ]; }
written() { [ "$(stat -c %Y "$root/Scenes/Scene01.kis")" -gt 946684800 ]; }
wait_until "the backup of the scene Ctrl+S keeps" backed_up
wait_until "the scene Ctrl+S writes" written
cmp -s "$root/Scenes/Scene01.kis" "$tree/Scenes/Scene01.kis" || echo "note: the saved scene differs from the shipped one"

kill -0 "$game" 2>/dev/null || fail "the game ended: $(cat "$stderr")"
echo "PASS"
