#!/usr/bin/env bash
# The fuzz build's configure step under a stand-in cmake that fails as a
# loaded machine made it fail: once (the build goes on from an empty folder,
# the first failure kept in the output and in the folder) or every time
# (the build stops, saying so, and builds nothing).
# configure_retry.sh <fuzz/build.sh>
set -uo pipefail
build_script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
cat >"$work/bin/cmake" <<'FAKE'
#!/usr/bin/env bash
state=$FAKE_CMAKE_STATE
if [ "$1" = --build ]; then touch "$state/built"; exit 0; fi
while [ $# -gt 0 ]; do
  if [ "$1" = -B ]; then dir=$2; fi
  shift
done
if [ -e "$dir/left-by-the-failed-try" ]; then
  echo "configured in a folder the failed try left behind" >&2
  exit 1
fi
if [ "$FAKE_CMAKE_FAILS" = always ] || [ ! -e "$state/failed" ]; then
  touch "$state/failed"
  mkdir -p "$dir/CMakeFiles"
  touch "$dir/left-by-the-failed-try"
  echo "compiler check: simulated linker crash" >"$dir/CMakeFiles/CMakeError.log"
  echo "Cannot copy output executable '': Unable to find the recorded try_compile output location" >&2
  exit 1
fi
touch "$dir/CMakeCache.txt"
FAKE
chmod +x "$work/bin/cmake"

failed=0
fail() { echo "FAILED ($case): $*" >&2; failed=1; }

# case: how often configure fails | build.sh's exit | targets built
cases=(
  "once   0 yes"
  "always 1 no"
)
for row in "${cases[@]}"; do
  read -r case want_exit want_built <<<"$row"
  state=$work/$case
  build=$state/fuzz-build
  mkdir -p "$state"
  FAKE_CMAKE_STATE=$state FAKE_CMAKE_FAILS=$case PATH="$work/bin:$PATH" \
    "$build_script" /nonexistent-source "$build" >"$state/out" 2>"$state/err"
  got_exit=$?
  [ "$got_exit" -eq "$want_exit" ] || fail "build.sh exited $got_exit, not $want_exit"
  built=no
  [ -e "$state/built" ] && built=yes
  [ "$built" = "$want_built" ] || fail "targets built: $built, expected $want_built"
  grep -q "Unable to find the recorded try_compile output location" "$state/err" ||
    fail "the first failure is not in the output"
  grep -q "simulated linker crash" "$state/err" || fail "CMake's error log is not in the output"
  if [ "$case" = once ]; then
    grep -q "Unable to find the recorded try_compile output location" "$build/first-configure-failure.log" ||
      fail "the first failure is not kept in the build folder"
  else
    grep -q "failed twice" "$state/err" || fail "the second failure is not told"
  fi
  [ "$failed" -eq 0 ] || sed 's/^/  | /' "$state/err" >&2
done
exit "$failed"
