#!/usr/bin/env bash
# The restart after a failed token check, as a user meets it on a real X display: the program
# starts through a link against the emulator, its token check fails once, the user takes the
# offer to log in again, and the new copy's login window must be on screen within seconds of
# the click (a copy that waits for the old one's session to time out takes a minute; the bound
# counts the time less what the machine's other work kept the new copy from a processor, and
# the time taken is printed).
# Run inside tests/kit_qt/qt-env.sh (private Xvfb, network namespace with only "lo").
#
#   restart-under-xvfb.sh <bin folder> <skin folder> <screenshot folder>
#
# Exit status 77: no display or tool to run this with.
set -u
bin=$1 skin=$2 shots=$3
limit_ms=8000

. "$(dirname "$0")/../fixtures/program-world.sh" restart-under-xvfb xdotool xprop ffmpeg timeout

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# The shown windows of one process with that title.
windows_of() {  # pid, title regex
    xdotool search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null
}
# A shown window of that title whose process is not `not_pid`: prints "window pid".
other_window() {  # title regex, not_pid
    local w p
    for w in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
        p=$(xdotool getwindowpid "$w" 2>/dev/null) || continue
        [ -n "$p" ] && [ "$p" != "$2" ] && { echo "$w $p"; return 0; }
    done
    return 1
}
wait_within() {  # seconds, command...: polls the command until it succeeds
    local end=$((SECONDS + $1))
    shift
    while [ $SECONDS -lt $end ]; do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
start_emulator

# No unfinished live of the account: its offer would come first and be another box.
control "action=fault&path=/api/broadcast/live&body=%7B%22data%22%3A%7B%22Devices%22%3A%5B%5D%7D%7D&contentType=application/json" \
    || fail "the emulator took no fault"

mkdir -p "$work/cwd"
cd "$work/cwd" || fail "no working folder"
# Through a link: no window before the frame, and the addresses are stored for the new copy.
"$bin/pelimor" "pelimor://tk-admin-0001\$127.0.0.1:$port" >"$work/first.log" 2>&1 &
first=$!
pids+=($first)

wait_within 60 windows_of_class '^CMainFrameWnd$' $first >/dev/null || fail "the main frame did not appear"
# The next token check (5 s after the frame's start) meets a closed connection: the request
# fails, which counts as an invalid token.
control "action=fault&path=/UserMgr/Login/Api/Login.ashx&mode=close&times=1" \
    || fail "the emulator took no fault"

# The offer (the frame's log says why it asked once the old copy has ended).
wait_within 60 windows_of $first '^Pelimor提示框$' >/dev/null || fail "no offer to log in again"
offer=$(windows_of $first '^Pelimor提示框$' | tail -n1)
wait_for drawn "$offer" || fail "the offer was not drawn"
shoot restart-offer

# OK: the left button of the two, 98 to 188 across.
xdotool mousemove --window "$offer" 143 184
start=$(now_ms)
xdotool click 1
found=
while [ $(($(now_ms) - start)) -lt 120000 ]; do  # only a hung run takes that long
    found=$(other_window '^登录Pelimor$' $first) && break
    sleep 0.02
done
took=$(($(now_ms) - start))
[ -n "$found" ] || fail "the new copy showed no login window within two minutes"
second=${found#* }
pids+=($second)
# The new copy started after the click: all its wait for a processor lies in that time.
waited=$(cpu_wait_ms "$second")
echo "restart-under-xvfb: the new copy's login window was shown ${took} ms after OK, ${waited} ms of it waiting for a processor (bound ${limit_ms} ms)"
wait_for drawn "${found% *}" || fail "the new copy's login window was not drawn"
shoot restart-new-login

[ $((took - waited)) -le $limit_ms ] || fail "the new copy's login window took ${took} ms (${waited} ms waiting for a processor), more than ${limit_ms} ms"
ended() {  # pid of a child: gone or a zombie waiting for us
    local state
    state=$(ps -o stat= -p "$1" 2>/dev/null)
    [ -z "$state" ] || [[ $state == Z* ]]
}
wait_within 60 ended $first || fail "the old copy did not end"
wait $first
status=$?
pids=("${pids[0]}" "$second")
[ "$status" = 0 ] || fail "the old copy ended with $status, not 0"
kill -0 "$second" 2>/dev/null || fail "the new copy ended"
cat "$PELIMOR_HOME"/logs/*/*.log 2>/dev/null | iconv -c -f GBK -t UTF-8 2>/dev/null |
    grep -q '令牌校验请求失败' || fail "the box was not the offer after a failed token check"
exit 0
