#!/usr/bin/env bash
# run-test.sh DISPLAY|none PROGRAM [ARGS...]
# Runs one test program with a fresh temporary HOME, so that no test reads or
# writes a user's settings, and with DISPLAY set to the tests' Xvfb (or unset).
set -u
display=$1; shift
home=$(mktemp -d "${TMPDIR:-/tmp}/kv-test-home.XXXXXX")
export HOME=$home
if [ "$display" = none ]; then
  unset DISPLAY
else
  export DISPLAY=$display
fi
"$@"
status=$?
rm -rf "$home"
exit $status
