#!/usr/bin/env bash
# The project's configure step on a machine whose PATH has no clang, clang++
# or Xvfb: under CI=true it fails, naming each missing tool and the tests it
# leaves out (the fuzz targets, editor_view); without CI it goes on, and the
# groups left out are written where test.sh names them at the end of its run.
# Xvfb is there for the first configure and taken away before the next ones,
# which must look for it again instead of keeping the path found before.
# usage: configure_under_ci.sh <source root>
set -uo pipefail
source_root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Every program on the PATH but the hidden ones, the first of a name winning as on the PATH.
farm=$work/bin
mkdir -p "$farm"
IFS=: read -ra path_dirs <<<"$PATH"
for dir in "${path_dirs[@]}"; do
  # ln leaves a name that is there already as it is.
  [ -d "$dir" ] && ln -s "$dir"/* "$farm/" 2>/dev/null
done
rm -f "$farm/clang" "$farm/clang++"
[ -e "$farm/Xvfb" ] || { echo "FAILED: no Xvfb on the PATH to take away" >&2; exit 1; }

failed=0
fail() { echo "FAILED ($case): $*" >&2; failed=1; }
configure() {
  env "$@" PATH="$farm" cmake -S "$source_root" -B "$work/build" -DKIV_BUILD_BENCH=OFF \
    >"$work/$case.out" 2>"$work/$case.err"
}
# CMake breaks its error messages into lines.
said() { tr -s ' \n' ' ' <"$work/$case.err" | grep -q "$1"; }

# From an empty folder, with Xvfb: editor_view runs, the fuzz targets are left out.
case=with-xvfb
configure -u CI
[ $? -eq 0 ] || fail "the configure failed"
grep -q "^the fuzz targets .*: no clang or clang++ on the PATH$" "$work/build/tests-not-run.txt" ||
  fail "the fuzz targets are not named among the tests not run"
! grep -q "^editor_view" "$work/build/tests-not-run.txt" || fail "editor_view is left out with Xvfb on the PATH"
[ "$failed" -eq 0 ] || sed 's/^/  | /' "$work/with-xvfb.err" "$work/build/tests-not-run.txt" >&2

# Xvfb taken away, the same folder configured again: cheap, the compilers' checks are kept.
rm -f "$farm/Xvfb"
case=ci
configure CI=true
[ $? -ne 0 ] || fail "the configure passed"
said "CI=true, but the fuzz targets .* cannot run here: no clang or clang++ on the PATH" ||
  fail "the configure does not name clang++"
said "CI=true, but editor_view .* cannot run here: no Xvfb on the PATH" || fail "the configure does not name Xvfb"
[ "$failed" -eq 0 ] || sed 's/^/  | /' "$work/ci.err" >&2

case=outside-ci
configure -u CI
[ $? -eq 0 ] || fail "the configure failed"
grep -q "^the fuzz targets .*: no clang or clang++ on the PATH$" "$work/build/tests-not-run.txt" ||
  fail "the fuzz targets are not named among the tests not run"
grep -q "^editor_view .*: no Xvfb on the PATH$" "$work/build/tests-not-run.txt" ||
  fail "editor_view is not named among the tests not run"
[ "$failed" -eq 0 ] || sed 's/^/  | /' "$work/outside-ci.err" "$work/build/tests-not-run.txt" >&2
[ "$failed" -eq 0 ] && echo "PASS: under CI=true a missing tool fails the configure, naming it"
exit "$failed"
