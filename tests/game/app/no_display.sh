#!/usr/bin/env bash
# The game started where there is no X display: it says why in one line on stderr, ends with a
# failure status, and leaves the terminal alone (nothing written to its output, no escape codes).
# usage: no_display.sh <the game program>
set -u
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
env -u DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy timeout 20 "$1" >"$out" 2>"$err" </dev/null
status=$?
fail() { echo "FAIL: $*"; echo "stderr:"; cat "$err"; exit 1; }
[ "$status" -eq 1 ] || fail "the game ended with status $status"
[ ! -s "$out" ] || fail "the game wrote $(wc -c <"$out") bytes to its output: $(od -c "$out" | head -3)"
grep -q "could not open the game window: there is no X display to open it on (DISPLAY is not set)" "$err" ||
  fail "the message does not say why"
echo "PASS: $(cat "$err")"
