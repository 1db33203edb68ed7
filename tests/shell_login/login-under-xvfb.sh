#!/usr/bin/env bash
# The program as a user meets it, on a real X display: start it against the emulator, set the
# platform address, log in with the demo account through the login window, see the main frame;
# then a second start through a link must hand over to the first and end with 0.
# Run inside tests/kit_qt/qt-env.sh (private Xvfb, network namespace with only "lo").
#
#   login-under-xvfb.sh <bin folder> <skin folder> <screenshot folder>
#
# Exit status 77: no display or tool to run this with.
set -u
bin=$1 skin=$2 shots=$3

. "$(dirname "$0")/../fixtures/program-world.sh" login-under-xvfb xdotool xprop ffmpeg timeout

# Clicks at a point of a window (coordinates inside it) and types there once the window has
# the keyboard. The pointer stays on the field.
type_into() {  # window, x, y, text
    xdotool mousemove --window "$1" "$2" "$3" click 1 || return 1
    wait_for has_keyboard "$1" || return 1
    xdotool type --delay 15 "$4"
}

start_emulator

mkdir -p "$work/cwd"
cd "$work/cwd" || fail "no working folder"
"$bin/pelimor" >"$work/first.log" 2>&1 &
first=$!
pids+=($first)

# A fresh install asks for the platform address first.
addr=$(find_class '^InputQBBaseAddrWndUI$' 60)
[ -n "$addr" ] || fail "the platform address dialog did not appear"
wait_for drawn "$addr" || fail "the platform address dialog was not drawn"
# The address field: below the 40 pixel title bar, the 22 pixel gap and the 24 pixel hint.
type_into "$addr" 250 105 "127.0.0.1:$port" || fail "typing the address failed"
xdotool key Return

login=$(find_window '^登录Pelimor$' 60)
[ -n "$login" ] || fail "the login window did not appear"
wait_for drawn "$login" || fail "the login window was not drawn"
# Account and password fields: 194 pixels down (title bar, logo, caption, gap), 44 high,
# 22 apart (the room of the account's tip). The account first: changing it clears the password.
type_into "$login" 220 216 admin || fail "typing the account failed"
type_into "$login" 220 282 'Admin@123' || fail "typing the password failed"
shoot login-filled
xdotool key Return

frame=$(find_class '^CMainFrameWnd$' 60)
[ -n "$frame" ] || fail "the main frame did not appear after the login"
kill -0 $first 2>/dev/null || fail "the first copy ended"
wait_for drawn "$frame" || fail "the main frame was not drawn"
shoot frame

# A second start through a link: it hands over to the running copy and ends with 0.
"$bin/pelimor" "pelimor://tk-admin-0001\$127.0.0.1:$port" >"$work/second.log" 2>&1 &
second=$!
pids+=($second)
# It ends with 0 too when the account lacks the right, after a message box: none of its own may
# show (the first copy may hold its own, such as the offer to resume the seeded live).
status= box=
end=$((SECONDS + 60))  # only a hung run takes that long
while [ $SECONDS -lt $end ]; do
    [ -n "$(xdotool search --all --onlyvisible --pid $second --name '^Pelimor提示框$' 2>/dev/null)" ] && box=1
    if ! kill -0 $second 2>/dev/null; then
        wait $second
        status=$?
        break
    fi
    sleep 0.1
done
[ -n "$status" ] || fail "the second copy did not end within a minute"
unset 'pids[-1]'
[ "$status" = 0 ] || fail "the second copy ended with $status, not 0"
[ -z "$box" ] || fail "the second copy showed a message box instead of handing over"
kill -0 $first 2>/dev/null || fail "the first copy ended when the second started"
frames=$(windows_of_class '^CMainFrameWnd$' | wc -l)
[ "$frames" = 1 ] || fail "$frames main frames are shown, not the first copy's one"

echo "login-under-xvfb: logged in, frame shown, second start handed over; pictures in $shots"
exit 0
