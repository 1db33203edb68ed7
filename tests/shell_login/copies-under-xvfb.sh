#!/usr/bin/env bash
# Copies of the program started through a link at the same instant, round after round, on a
# real X display against the emulator: each time one of them shows its main frame, drawn, and
# every other hands over to it and ends with 0; no other copy of the program runs then. The
# frame's window, once shown, is the same after the live page's preview is up (the frame is
# never made again, which would leave no frame on the screen meanwhile). Run inside
# tests/kit_qt/qt-env.sh.
#
#   copies-under-xvfb.sh <bin folder> <skin folder> <screenshot folder> [copies] [rounds]
#
# Two copies and ten rounds unless told. Exit status 77: no display or tool to run this with.
set -u
bin=$1 skin=$2 shots=$3 copies=${4:-2} rounds=${5:-10}

. "$(dirname "$0")/../fixtures/program-world.sh" copies-under-xvfb xdotool timeout

frames() { windows_of_class '^CMainFrameWnd$' | wc -l; }
# The one frame shown is the running copy's, and it is painted.
one_frame_of() {  # pid
    local frame
    [ "$(frames)" = 1 ] || return 1
    frame=$(windows_of_class '^CMainFrameWnd$' "$1") || return 1
    drawn "$frame"
}
gone() {  # pid of a child: ended (a zombie waiting for us counts)
    local state
    state=$(ps -o stat= -p "$1" 2>/dev/null)
    [ -z "$state" ] || [[ $state == Z* ]]
}
# The live page's engine and preview are up, as often as there were rounds.
previews_up() {  # rounds
    [ "$(cat "$PELIMOR_HOME"/logs/*/normal.log 2>/dev/null | grep -c 'createDefaultSource success')" -ge "$1" ]
}
# Copies of the program in this world (its home), ending ones left out: a crash notice or a
# restarted copy counts too.
programs_running() {
    local p parent exe n=0
    for p in $(pgrep -x pelimor); do
        gone "$p" && continue
        # A child a copy has forked and not yet turned into its program (the web engine's
        # process, the upload program) still bears its parent's name and command line for a
        # moment: not a copy. (The crash notice's command line is its own.)
        parent=$(ps -o ppid= -p "$p" 2>/dev/null | tr -d ' ')
        [ -n "$parent" ] && [ "$(ps -o comm= -p "$parent" 2>/dev/null)" = pelimor ] &&
            cmp -s "/proc/$p/cmdline" "/proc/$parent/cmdline" && continue
        tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "PELIMOR_HOME=$PELIMOR_HOME" || continue
        # Read last: a forked child that turned into another program (it keeps our
        # environment) between the reads above is no longer the program's.
        exe=$(readlink "/proc/$p/exe" 2>/dev/null)
        # A program rebuilt meanwhile is read as "<path> (deleted)".
        [ "${exe% (deleted)}" = "$program" ] && n=$((n + 1))
    done
    echo $n
}

program=$(readlink -f "$bin/pelimor")
start_emulator
emulator_pids=("${pids[@]}")
mkdir -p "$work/cwd"
cd "$work/cwd" || fail "no working folder"
link="pelimor://tk-admin-0001\$127.0.0.1:$port"

for round in $(seq "$rounds"); do
    # The last round's end logged out of the seeded session: the emulator starts over.
    control "action=reset" || fail "round $round: the emulator did not reset"
    started=()
    for i in $(seq "$copies"); do
        "$bin/pelimor" "$link" >"$work/copy$round-$i.log" 2>&1 &
        started+=($!)
    done
    pids+=("${started[@]}")
    # Every copy but one hands over and ends; only a hung run takes two minutes.
    running=() end=$((SECONDS + 120)) first_frame=
    while :; do
        [ -n "$first_frame" ] || first_frame=$(windows_of_class '^CMainFrameWnd$' | head -n1)
        running=()
        for p in "${started[@]}"; do gone "$p" || running+=("$p"); done
        [ ${#running[@]} -le 1 ] && break
        [ $SECONDS -lt $end ] || fail "round $round: ${#running[@]} copies still run after two minutes"
        sleep 0.1
    done
    [ ${#running[@]} = 1 ] || fail "round $round: every copy ended"
    for p in "${started[@]}"; do
        [ "$p" = "${running[0]}" ] && continue
        wait "$p"
        status=$?
        [ $status = 0 ] || fail "round $round: a copy that handed over ended with $status"
    done
    # A loaded machine takes its time over the login and the live page's engine: the one
    # drawn frame is waited for.
    wait_for one_frame_of "${running[0]}" ||
        fail "round $round: $(frames) main frames are shown, the running copy's not drawn"
    [ -n "$first_frame" ] || first_frame=$(windows_of_class '^CMainFrameWnd$' "${running[0]}")
    wait_for previews_up "$round" || fail "round $round: the live page's preview did not come up"
    if ! frame=$(windows_of_class '^CMainFrameWnd$' "${running[0]}"); then
        # Said precisely: the first frame's state then, and whether a frame came back.
        state=$(xwininfo -id "$first_frame" 2>&1 | grep -E 'Map State|error' | tr -s ' ')
        back=$SECONDS
        wait_for one_frame_of "${running[0]}"
        again=$(windows_of_class '^CMainFrameWnd$' "${running[0]}")
        fail "round $round: no frame shown once the preview is up (first frame $first_frame:" \
            "${state:-no state}); after $((SECONDS - back)) s: ${again:-none}"
    fi
    [ "$frame" = "$first_frame" ] ||
        fail "round $round: the frame's window was made again (first $first_frame, now $frame)"
    n=$(programs_running)
    [ "$n" = 1 ] || fail "round $round: $n copies of the program run: $(pgrep -a -x pelimor | tr '\n' ';')"
    kill -TERM "${running[0]}"
    wait_for gone "${running[0]}" || fail "round $round: the copy with the frame did not end after SIGTERM"
    wait "${running[0]}"
    pids=("${emulator_pids[@]}")
    echo "copies-under-xvfb: round $round: one frame, $((copies - 1)) copies handed over"
done
exit 0
