#!/usr/bin/env bash
# The end-to-end scripts' keys (tests/e2e/keyboard.sh) under a stand-in
# xdotool that cannot send F7: a script stops at that key, names it, and sends
# nothing after it, whether it has a fail of its own (as the scripts that play
# the game do) or not, and whether it runs under set -e or not.
# usage: keys_not_sent.sh <tests/e2e/keyboard.sh>
set -uo pipefail
keyboard=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
cat >"$work/bin/xdotool" <<'FAKE'
#!/usr/bin/env bash
if [ "$2" = F7 ]; then
  echo "XTEST: cannot send $2" >&2
  exit 1
fi
echo "$1 $2" >>"$FAKE_SENT"
FAKE
chmod +x "$work/bin/xdotool"

failed=0
fail() { echo "FAILED ($case): $*" >&2; failed=1; }

# case | the script's shell options | whether it has a fail of its own | the keys it sends
# (after "key a", and before "key b")
cases=(
  "key-own-fail   -u  yes key F7"
  "chord-own-fail -u  yes key ctrl+F7"
  "down-bare      -eu no  down F7"
  "up-bare        -u  no  up F7"
)
for row in "${cases[@]}"; do
  read -r case options own_fail call <<<"$row"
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
  grep -q "^FAIL: the key F7 could not be sent" "$dir/out" || fail "no line names the key that was not sent"
  ! grep -q "the script went on" "$dir/out" || fail "the script went on past the key"
  grep -qx "keyup a" "$dir/sent" || fail "the key before it was not sent"
  ! grep -q " b$" "$dir/sent" || fail "a key after it was sent"
  if [ "$failed" -eq 1 ]; then
    sed 's/^/  | /' "$dir/out" >&2
    exit 1
  fi
done
echo "PASS: a key that cannot be sent stops the script, naming it"
