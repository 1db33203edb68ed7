#!/usr/bin/env bash
# Two copies of the program started through a link at the same instant, ten times over, on a
# real X display against the emulator: each time one of them shows its main frame and the
# other hands over to it and ends with 0. Run inside tests/kit_qt/qt-env.sh.
#
#   two-copies-under-xvfb.sh <bin folder> <skin folder> <screenshot folder>
#
# Exit status 77: no display or tool to run this with.
set -u
bin=$1 skin=$2 shots=$3

. "$(dirname "$0")/../fixtures/program-world.sh" two-copies-under-xvfb xdotool timeout

frames() { windows_of_class '^CMainFrameWnd$' | wc -l; }
one_frame() { [ "$(frames)" = 1 ]; }
gone() {  # pid of a child: ended (a zombie waiting for us counts)
    local state
    state=$(ps -o stat= -p "$1" 2>/dev/null)
    [ -z "$state" ] || [[ $state == Z* ]]
}

start_emulator
emulator_pids=("${pids[@]}")
mkdir -p "$work/cwd"
cd "$work/cwd" || fail "no working folder"
link="pelimor://tk-admin-0001\$127.0.0.1:$port"

for round in $(seq 10); do
    # The last round's logout ended the seeded session: the emulator starts over.
    control "action=reset" || fail "round $round: the emulator did not reset"
    "$bin/pelimor" "$link" >"$work/a$round.log" 2>&1 &
    a=$!
    "$bin/pelimor" "$link" >"$work/b$round.log" 2>&1 &
    b=$!
    pids+=($a $b)
    ended= status=
    end=$((SECONDS + 120))  # only a hung run takes that long
    while [ $SECONDS -lt $end ]; do
        for p in $a $b; do
            if ! kill -0 $p 2>/dev/null; then
                wait $p
                status=$?
                ended=$p
                break 2
            fi
        done
        sleep 0.1
    done
    [ -n "$ended" ] || fail "round $round: neither copy ended within two minutes"
    [ "$status" = 0 ] || fail "round $round: the copy that ended did so with $status"
    if [ "$ended" = "$a" ]; then running=$b; else running=$a; fi
    kill -0 $running 2>/dev/null || fail "round $round: both copies ended"
    # A loaded machine takes its time over the login and the live page's engine. The copy
    # that handed over has ended, so no frame of its own can come any more; the running
    # copy's frame is briefly gone while Qt makes its X window again (the preview's texture
    # path), so one frame is waited for.
    wait_for one_frame || fail "round $round: $(frames) main frames are shown"
    kill -TERM $running
    wait_for gone $running || fail "round $round: the copy with the frame did not end after SIGTERM"
    wait $running
    pids=("${emulator_pids[@]}")
    echo "two-copies-under-xvfb: round $round: one frame, the other copy handed over"
done
exit 0
