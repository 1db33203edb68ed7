#!/usr/bin/env bash
# The random-input run's world, inside tests/kit_qt/qt-env.sh (its own Xvfb in a network
# namespace with only "lo"): the program's private home, registry and runtime folder with the
# product token, the upload program and the city list beside it, the login component
# registered, openbox; then pelimor-monkey, which starts the emulator and the program itself.
#
#   monkey-world.sh <bin folder> <skin folder> <output folder> [pelimor-monkey options...]
set -u
bin=$1 skin=$2 out=$3
shift 3
shots=$out

. "$(dirname "$0")/../fixtures/program-world.sh" monkey openbox xprop

# The product access token the emulator knows the program by (the program carries none).
printf '[Setting]\r\nProductAccessToken=5f0c2a9e7b1d4e63a8c9f2b04d6e1a37\r\n' >"$PELIMOR_HOME/BasicSet.ini"
ln -s "$bin/sendaway" "$PELIMOR_HOME/sendaway"
ln -s "$bin/city_ASCII.json" "$PELIMOR_HOME/city_ASCII.json"
"$bin/pelimor-regsvr" "$bin/libsilentauth.so" >"$work/regsvr.log" 2>&1 || fail "registering the login component failed"

openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
# A generous bound: on a busy machine openbox takes its time, and a passing run never waits it out.
end=$((SECONDS + 60))
while [ $SECONDS -lt $end ] && ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || fail "openbox did not start"

# A check of the scan after the world: a process nothing here stops.
[ "${MONKEY_LEAVE_IN_WORLD:-}" = 1 ] && { sleep 3600 >/dev/null 2>&1 & }

mkdir -p "$work/cwd"
cd "$work/cwd" || fail "no working folder"
status=0
"$bin/pelimor-monkey" --bin "$bin" --out "$out" "$@" || status=$?
# The program's own logs stay with the run's output; the world goes.
cp -r "$PELIMOR_HOME/logs" "$out/program-logs" 2>/dev/null
exit $status
