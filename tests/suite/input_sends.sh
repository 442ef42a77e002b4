#!/usr/bin/env bash
# The end-to-end scripts' keys and mouse (tests/e2e/keyboard.sh, mouse.sh)
# under a stand-in xdotool that cannot send one thing (the F7 key, button 3,
# the text "nope", a move to x 7): a script stops at that send, names it, and
# sends nothing after it, whether it has a fail of its own (as the scripts
# that play the game do) or not, and whether it runs under set -e or not; the
# key sent before it went down and up from one run of the tool. A chord's keys
# go down in order and come up the other way round, from one run; held as a
# slow hand holds them, they stay down past the game's key-repeat delay (a
# fifth of a second) and within what a hand takes, 0.3 to 0.6 s.
# usage: input_sends.sh <tests/e2e/keyboard.sh>
set -uo pipefail
keyboard=$1
mouse=$(dirname "$keyboard")/mouse.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
# Its commands run in order, as the real one's do, up to the first that cannot
# be sent ($FAKE_REFUSE as what it sends); each run's sends are one line, each
# send its command and what it sends (the pauses between them left out), and
# the same with the pauses in $FAKE_SENT.paused.
cat >"$work/bin/xdotool" <<'FAKE'
#!/usr/bin/env bash
sent=()
paused=()
while [ $# -gt 0 ]; do
  command=$1
  shift
  options=()
  while [ "${1:-}" = --repeat ] || [ "${1:-}" = --delay ] || [ "${1:-}" = --window ]; do options+=("$1" "$2"); shift 2; done
  what=$1
  shift
  [ "$command" = mousemove ] && { what="$what,$1"; shift; }
  if [ "${what%%,*}" = "$FAKE_REFUSE" ]; then
    echo "XTEST: cannot send $what" >&2
    [ ${#sent[@]} -eq 0 ] || echo "${sent[*]}" >>"$FAKE_SENT"
    exit 1
  fi
  [ "$command" = sleep ] || sent+=("$command $what")
  paused+=("$command $what")
done
echo "${sent[*]}" >>"$FAKE_SENT"
echo "${paused[*]}" >>"$FAKE_SENT.paused"
FAKE
chmod +x "$work/bin/xdotool"

failed=0
fail() { echo "FAILED ($case): $*" >&2; failed=1; }
# script <folder> <shell options> <own fail: yes|no> <calls>...: a script that
# sources the helpers, makes the calls and says when it went on past them.
run_script() {
  local dir=$1 options=$2 own_fail=$3 refuse=$4
  shift 4
  mkdir -p "$dir"
  {
    echo "#!/usr/bin/env bash"
    echo "set $options"
    [ "$own_fail" = yes ] && echo 'fail() { echo "FAIL: $*"; exit 1; }'
    echo "source '$keyboard'"
    echo "source '$mouse'"
    printf '%s\n' "$@"
    echo "echo 'the script went on'"
  } >"$dir/script.sh"
  FAKE_SENT=$dir/sent FAKE_REFUSE=$refuse PATH="$work/bin:$PATH" bash "$dir/script.sh" >"$dir/out" 2>&1
}

# case | the script's shell options | whether it has a fail of its own | what
# the tool refuses | the call (after "key a", and before "key b") | what the
# failure names
cases=(
  "key-own-fail|-u|yes|F7|key F7|the key F7"
  "chord-own-fail|-u|yes|F7|key ctrl+F7|the key ctrl+F7"
  "down-bare|-eu|no|F7|down F7|the key F7"
  "up-bare|-u|no|F7|up F7|the key F7"
  "taps|-u|yes|F7|taps F7 3|the key F7 tapped 3 times"
  "typed|-u|no|nope|type_text nope|the text \"nope\""
  "click|-u|yes|3|click 3|a click of button 3"
  "clicks|-u|no|3|click 3 2|2 clicks of button 3"
  "press-button|-eu|no|3|press_button 3|button 3 pressed"
  "release-button|-u|yes|3|release_button 3|button 3 let go"
  "pointer|-u|yes|7|move_pointer 7 9|the pointer to 7,9"
  "pointer-in-window|-u|no|7|move_pointer 7 9 4194305|the pointer to 7,9"
  "slow-key|-u|yes|F7|slow_key F7|the key F7 held as a slow hand holds it"
  "slow-chord|-eu|no|F7|slow_key ctrl+F7|the key ctrl+F7 held as a slow hand holds it"
)
for row in "${cases[@]}"; do
  IFS='|' read -r case options own_fail refuse call named <<<"$row"
  dir=$work/$case
  run_script "$dir" "$options" "$own_fail" "$refuse" "key a" "$call" "key b"
  status=$?
  [ "$status" -ne 0 ] || fail "the script ended with status 0"
  grep -qF "FAIL: $named could not be sent" "$dir/out" || fail "no line names the send that failed"
  ! grep -q "the script went on" "$dir/out" || fail "the script went on past the send"
  # Pressed and let go by one run: a run started for the release alone may come
  # later than the game's key-repeat delay, which turns the press into several.
  grep -qx "keydown a keyup a" "$dir/sent" || fail "the key before it was not sent down and up by one run"
  ! grep -q " b$" "$dir/sent" || fail "a key after it was sent"
  if [ "$failed" -eq 1 ]; then
    sed 's/^/  | /' "$dir/out" >&2
    exit 1
  fi
done

# A chord as a hand plays it: Ctrl, Shift, S down, S let go first, Ctrl last.
case=chord
run_script "$work/chord" -u yes none "key ctrl+shift+s"
[ $? -eq 0 ] || fail "the chord could not be sent"
sent=$(cat "$work/chord/sent")
[ "$sent" = "keydown ctrl keydown shift keydown s keyup s keyup shift keyup ctrl" ] ||
  fail "the chord was sent as \"$sent\""

# Held as a slow hand holds them, a key and a chord each go down, stay down
# 0.3 to 0.6 s, and come up, from one run of the tool each.
case=slow
run_script "$work/slow" -u yes none "slow_key z ctrl+shift+z" || fail "the keys could not be sent"
held_for() { # the keys down, the seconds held, the keys up
  local down=() up=() p
  for p in "${@:2}"; do down+=("keydown $p"); done
  for ((p = $#; p >= 2; p--)); do up+=("keyup ${!p}"); done
  grep -qxE "${down[*]} sleep 0?\.([3-5][0-9]*|60*) ${up[*]}" "$work/slow/sent.paused" ||
    fail "$1 was not held 0.3 to 0.6 s by one run: $(tr '\n' '/' <"$work/slow/sent.paused")"
}
held_for z z
held_for ctrl+shift+z ctrl shift z
[ "$failed" -eq 0 ] || exit 1
echo "PASS: a send that fails stops the script, naming it; a chord's keys come up the other way round; a slow hand's keys stay down past the key-repeat delay"
