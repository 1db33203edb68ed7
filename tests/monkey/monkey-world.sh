#!/usr/bin/env bash
# The random-input run's world, inside tests/kit_qt/qt-env.sh (its own Xvfb in a network
# namespace with only "lo"): the program's private home, registry and runtime folder with the
# product token, the upload program and the city list beside it, the login component
# registered, openbox, nginx with RTMP as the streaming server (the seed names it), the users'
# photos for the emulator to serve, a file to upload; then pelimor-monkey, which starts the emulator and the
# program itself. MONKEY_BIG_SEED set to a number: the emulator's seed grows by hundreds of
# terminals and files (big-seed.py, from that number). After the run it says what reached the
# streaming server.
#
#   monkey-world.sh <bin folder> <skin folder> <output folder> [pelimor-monkey options...]
set -u
bin=$1 skin=$2 out=$3
shift 3
shots=$out

. "$(dirname "$0")/../fixtures/program-world.sh" monkey openbox xprop

# The product access token the emulator knows the program by (the program carries none).
# A live needs a stream name; its recordings go to "Media" in the program folder.
printf '[Setting]\r\nProductAccessToken=5f0c2a9e7b1d4e63a8c9f2b04d6e1a37\r\nStreamName=monkey-live\r\n' >"$PELIMOR_HOME/BasicSet.ini"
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

start_streaming_server "$work" || fail "no streaming server"
seed_with_stream "$(dirname "$0")/../../devserver/seed" "$work/seed" "$rtmp_url" || fail "no seed for the emulator"
if [ -n "${MONKEY_BIG_SEED:-}" ]; then
    python3 "$(dirname "$0")/big-seed.py" "$work/seed" "$MONKEY_BIG_SEED" || fail "the big seed could not be made"
fi
make_user_photos "$work/files"
emulator=(--files "$work/files")
for f in "$work"/seed/*.json; do emulator+=(--emulator-seed "$f"); done

# A file for the upload recipe to choose by its path (tests/monkey/Recipes.cpp).
mkdir -p "$work/upload"
head -c 300000 /dev/urandom >"$work/upload/morning-reading.mp3"
export MONKEY_UPLOAD_FILE=$work/upload/morning-reading.mp3

# A check of the scan after the world: a process nothing here stops.
[ "${MONKEY_LEAVE_IN_WORLD:-}" = 1 ] && { sleep 3600 >/dev/null 2>&1 & }

mkdir -p "$work/cwd"
cd "$work/cwd" || fail "no working folder"
status=0
"$bin/pelimor-monkey" --bin "$bin" --out "$out" --skin "$skin" "${emulator[@]}" "$@" || status=$?
# What the lives of the run gave the streaming server, and what the program recorded.
# nginx logs each connection as "*N": a stream ended is a connection that published, then
# deleted its stream.
read -r published ended < <(awk '/publish: name=/ { on[$5] = 1; n++ }
    /deleteStream/ && on[$5] { on[$5] = 0; e++ } END { print n + 0, e + 0 }' "$work/nginx/logs/error.log" 2>/dev/null)
echo "monkey: streaming server: ${published:-0} streams published, ${ended:-0} of them ended," \
    "$(find "$work/rtmp-records" -name '*.flv' -size +0 | wc -l) recordings received;" \
    "the program kept $(find "$PELIMOR_HOME/Media" -name '*.flv' -size +0 2>/dev/null | wc -l) recordings"
mkdir -p "$out/nginx"
cp "$work/nginx/logs/"* "$out/nginx/" 2>/dev/null
# The program's own logs stay with the run's output; the world goes.
cp -r "$PELIMOR_HOME/logs" "$out/program-logs" 2>/dev/null
exit $status
