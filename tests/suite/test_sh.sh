#!/usr/bin/env bash
# test.sh over a stand-in project: its install and build scripts are stubs, the
# build a CMake project of stand-in tests run by the real CTest and listed by
# the suite machinery (SuiteTests.cmake): a test program whose suite fails one
# case, one that crashes as its suites are listed, end-to-end runs that fail,
# pass, or fail once and pass their retry, a group left out for want of a tool.
# test.sh must run both groups, name each failure by its case or by the line it
# failed on, name an end-to-end pass on the retry with its first try's line,
# and exit non-zero only when a test failed.
# usage: test_sh.sh <test.sh> <tests/support folder>
set -uo pipefail
test_sh=$1
support=$(cd "$2" && pwd)
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT

root=$work/root
mkdir -p "$root/scripts" "$work/project" "$work/bin"
cp "$test_sh" "$root/test.sh"
printf '#!/usr/bin/env bash\nexit 0\n' >"$root/scripts/install-deps.sh"
cat >"$root/scripts/build.sh" <<'STUB'
#!/usr/bin/env bash
set -euo pipefail
cmake -S "$FAKE_PROJECT" -B "$KIV_BUILD_DIR" >/dev/null
STUB

# A GoogleTest program of one suite, whose case fails when FAKE_UNIT=fail.
cat >"$work/bin/tests_fake" <<'FAKE'
#!/usr/bin/env bash
if [ "$1" = --gtest_list_tests ]; then printf 'Suite.\n  Case\n  Other\n'; exit 0; fi
echo "[ RUN      ] Suite.Case"
if [ "$FAKE_UNIT" = fail ]; then
  echo "[  FAILED  ] Suite.Case (0 ms)"
  echo "[  FAILED  ] 1 test, listed below:"
  echo "[  FAILED  ] Suite.Case"
  exit 1
fi
echo "[       OK ] Suite.Case (0 ms)"
FAKE
# A test program that crashes before any test runs when FAKE_CRASH=yes.
cat >"$work/bin/tests_crashing" <<'FAKE'
#!/usr/bin/env bash
[ "$FAKE_CRASH" = yes ] && kill -SEGV $$
[ "$1" = --gtest_list_tests ] && printf 'Crashing.\n  Case\n'
exit 0
FAKE
# An end-to-end run: e2e <name> <pass|fail|flaky> <failing line>; a flaky one
# fails its first try only. Each run is written down.
cat >"$work/bin/e2e" <<'FAKE'
#!/usr/bin/env bash
echo "$1" >>"$FAKE_STATE/ran"
echo "starting the game"
case $2 in
pass) exit 0 ;;
flaky) [ -e "$FAKE_STATE/$1.tried" ] && exit 0; touch "$FAKE_STATE/$1.tried" ;;
esac
echo "$3"
echo "the game's stderr: nothing"
exit 1
FAKE
chmod +x "$work/bin/"* "$root/scripts/"*

cat >"$work/project/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(stand_in NONE)
enable_testing()
include([==[$support/SuiteTests.cmake]==])
include([==[$support/TestTools.cmake]==])
foreach(program tests_fake tests_crashing)
  add_executable(\${program} IMPORTED)
  set_target_properties(\${program} PROPERTIES IMPORTED_LOCATION "$work/bin/\${program}")
  kiv_add_suite_tests(\${program} LABEL base)
endforeach()
kiv_find_test_tools(_tool "the stand-in group" kiv-a-tool-no-machine-has)
foreach(run game_e2e effects_e2e robot_e2e)
  add_test(NAME \${run} COMMAND [==[$work/bin/e2e]==] \${run} "\$ENV{FAKE_\${run}}" "FAIL: \${run} failed here")
  set_tests_properties(\${run} PROPERTIES LABELS e2e)
endforeach()
EOF

failed=0
fail() { echo "FAILED ($case): $*" >&2; failed=1; }

# case; Suite.Case; tests_crashing; game_e2e; effects_e2e; test.sh's exit;
# the lines test.sh must show, "|" between them
cases=(
  "faults;fail;yes;flaky;fail;1;unit: Suite.Case|unit: tests_crashing_LIST_FAILED|\
end-to-end: effects_e2e — FAIL: effects_e2e failed here|\
end-to-end (passed on its retry): game_e2e — FAIL: game_e2e failed here|\
the stand-in group: no kiv-a-tool-no-machine-has on the PATH"
  "unit-case;fail;no;pass;pass;1;unit: Suite.Case"
  "retry-only;pass;no;flaky;pass;0;\
end-to-end (passed on its retry): game_e2e — FAIL: game_e2e failed here|every test passed, 1 of them on its retry."
)
for row in "${cases[@]}"; do
  IFS=';' read -r case unit crash game effects want_exit want_lines <<<"$row"
  state=$work/$case
  mkdir -p "$state"
  env -u CI FAKE_PROJECT="$work/project" KIV_BUILD_DIR="$state/build" KIV_JOBS=2 FAKE_STATE="$state" \
    FAKE_UNIT="$unit" FAKE_CRASH="$crash" FAKE_game_e2e="$game" FAKE_effects_e2e="$effects" FAKE_robot_e2e=pass \
    "$root/test.sh" >"$state/out" 2>&1
  got_exit=$?
  [ "$got_exit" -eq "$want_exit" ] || fail "test.sh exited $got_exit, not $want_exit"
  # Both groups ran, whatever the unit group found.
  grep -qx robot_e2e "$state/ran" || fail "the end-to-end group did not run"
  IFS='|' read -ra lines <<<"$want_lines"
  for line in "${lines[@]}"; do
    grep -qF -- "$line" "$state/out" || fail "test.sh does not say \"$line\""
  done
  # Tests are named by name or case, never by CTest's numbers, and a pass is not named.
  ! grep -qE "^  [a-z-]+: [0-9]+:|ctest itself failed|robot_e2e —" "$state/out" || fail "test.sh names a test wrongly"
  if [ "$failed" -eq 1 ]; then
    sed 's/^/  | /' "$state/out" >&2
    exit 1
  fi
done
echo "PASS: test.sh names every failure and every retried pass, and runs both groups"
