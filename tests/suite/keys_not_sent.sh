#!/usr/bin/env bash
# The end-to-end scripts' keys (tests/e2e/keyboard.sh) under a stand-in
# xdotool that cannot send F7: a script stops at that key, names it, and sends
# nothing after it, whether it has a fail of its own (as the scripts that play
# the game do) or not, and whether it runs under set -e or not; the key sent
# before it went down and up from one run of the tool.
# usage: keys_not_sent.sh <tests/e2e/keyboard.sh>
set -uo pipefail
keyboard=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
# Its commands (keydown, keyup, sleep, each with one argument) run in order,
# as the real one's do, up to the first that cannot be sent; each run's keys
# sent are one line.
cat >"$work/bin/xdotool" <<'FAKE'
#!/usr/bin/env bash
sent=()
while [ $# -ge 2 ]; do
  if [ "$2" = F7 ]; then
    echo "XTEST: cannot send $2" >&2
    [ ${#sent[@]} -eq 0 ] || echo "${sent[*]}" >>"$FAKE_SENT"
    exit 1
  fi
  [ "$1" = sleep ] || sent+=("$1 $2")
  shift 2
done
echo "${sent[*]}" >>"$FAKE_SENT"
FAKE
chmod +x "$work/bin/xdotool"

failed=0
fail() { echo "FAILED ($case): $*" >&2; failed=1; }

# case | the script's shell options | whether it has a fail of its own | what the failure names |
# the keys it sends (after "key a", and before "key b")
cases=(
  "key-own-fail   -u  yes F7      key F7"
  "chord-own-fail -u  yes ctrl+F7 key ctrl+F7"
  "down-bare      -eu no  F7      down F7"
  "up-bare        -u  no  F7      up F7"
)
for row in "${cases[@]}"; do
  read -r case options own_fail named call <<<"$row"
  dir=$work/$case
  mkdir -p "$dir"
  {
    echo "#!/usr/bin/env bash"
    echo "set $options"
    [ "$own_fail" = yes ] && echo 'fail() { echo "FAIL: $*"; exit 1; }'
    echo "source '$keyboard'"
    echo "key a"
    echo "$call"
    echo "key b"
    echo "echo 'the script went on'"
  } >"$dir/script.sh"
  FAKE_SENT=$dir/sent PATH="$work/bin:$PATH" bash "$dir/script.sh" >"$dir/out" 2>&1
  status=$?
  [ "$status" -ne 0 ] || fail "the script ended with status 0"
  grep -q "^FAIL: the key $named could not be sent" "$dir/out" || fail "no line names the key that was not sent"
  ! grep -q "the script went on" "$dir/out" || fail "the script went on past the key"
  # Pressed and let go by one run: a run started for the release alone may come
  # later than the game's key-repeat delay, which turns the press into several.
  grep -qx "keydown a keyup a" "$dir/sent" || fail "the key before it was not sent down and up by one run"
  ! grep -q " b$" "$dir/sent" || fail "a key after it was sent"
  if [ "$failed" -eq 1 ]; then
    sed 's/^/  | /' "$dir/out" >&2
    exit 1
  fi
done
echo "PASS: a key that cannot be sent stops the script, naming it"
