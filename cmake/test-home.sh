#!/bin/sh
# test-home.sh BASE PROGRAM [ARG...]: runs one test case (or one run of a display test) with a
# home and a registry of its own under BASE. CTest runs the cases of one program side by side,
# and two builds or two runs may share BASE; a shared home let one case read the settings
# another had just written. A failed case keeps its home for a look.
base=$1
shift
mkdir -p "$base" || exit 1
home=$(mktemp -d "$base/case.XXXXXX") || exit 1
PELIMOR_HOME=$home PELIMOR_REGISTRY=$home/registry "$@"
status=$?
[ "$status" -eq 0 ] && rm -rf "$home"
exit "$status"
