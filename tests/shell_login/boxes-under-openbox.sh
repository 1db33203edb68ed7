#!/usr/bin/env bash
# Owned windows stay above their owner under a real window manager (openbox): the loading
# window over the platform-address dialog, the refusal of a student over the always-on-top
# login window, and the close question over the main frame. Each time the owner is clicked
# (a window manager raises what is clicked) and the stacking order is read back.
# Run inside tests/kit_qt/qt-env.sh (private Xvfb, network namespace with only "lo").
#
#   boxes-under-openbox.sh <bin folder> <skin folder> <screenshot folder>
#
# Exit status 77: no display or tool to run this with.
set -u
bin=$1 skin=$2 shots=$3

. "$(dirname "$0")/../fixtures/program-world.sh" boxes-under-openbox openbox xdotool xprop ffmpeg

# Position of a window in the manager's stacking list, bottom first; empty when not listed.
stack_position() {  # window (decimal id)
    local hex
    hex=$(printf '0x%x' "$1")
    xprop -root _NET_CLIENT_LIST_STACKING | sed 's/^[^#]*# //' | tr -d ' ' | tr ',' '\n' |
        grep -n -i -x "$hex" | cut -d: -f1
}

# The owned window is above its owner and names it as the window it is transient for.
check_above() {  # what, owned, owner
    local upper lower transient
    transient=$(xprop -id "$2" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/.*# *//p')
    [ "$((transient))" = "$3" ] || fail "$1: not transient for its owner ($transient)"
    upper=$(stack_position "$2") lower=$(stack_position "$3")
    [ -n "$upper" ] && [ -n "$lower" ] || fail "$1: a window is missing from the stacking list"
    [ "$upper" -gt "$lower" ] || fail "$1: below its owner (positions $upper, $lower)"
}

# The manager's active window (decimal id).
active_is() {  # window (decimal id)
    local hex
    hex=$(xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | sed -n 's/.*# *//p')
    [ -n "$hex" ] && [ "$((hex))" = "$1" ]
}

# Clicks the owner where its owned window does not cover it, then checks the stacking once
# the manager has handled the click (it makes the owner the active window, and restacks in
# the same step).
click_owner_and_check() {  # what, owned, owner, x, y (in the owner)
    check_above "$1 at first" "$2" "$3"
    xdotool mousemove --window "$3" "$4" "$5" click 1
    wait_for active_is "$3" || fail "$1: the manager did not take the click on the owner"
    check_above "$1 after a click on the owner" "$2" "$3"
}

type_into() {  # window, x, y, text: the click focuses the window and the field
    xdotool mousemove --window "$1" "$2" "$3" click 1 || return 1
    wait_for has_keyboard "$1" || return 1
    xdotool key ctrl+a BackSpace  # what the field held before
    xdotool type --delay 15 "$4"
}

openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || fail "openbox did not start"

start_emulator
# The look-up of the broadcast server answers late once: the loading window stays up.
control "action=fault&path=/Base/WS/Service_Basic.asmx/WS_G_GetSubSystemServerInfo&mode=slow&delayMs=8000&times=1" \
    || fail "the emulator took no fault"

mkdir -p "$work/cwd"
cd "$work/cwd" || fail "no working folder"
"$bin/pelimor" >"$work/pelimor.log" 2>&1 &
pids+=($!)

# 1. The loading window over the platform-address dialog.
addr=$(find_class '^InputQBBaseAddrWndUI$' 60) || fail "the platform address dialog did not appear"
wait_for drawn "$addr" || fail "the platform address dialog was not drawn"
type_into "$addr" 250 105 "127.0.0.1:$port" || fail "typing the address failed"
xdotool key Return
loading=$(find_class '^LoadingGifWndUI$' 8) || fail "no loading window during the 8-s look-up"
click_owner_and_check "loading window" "$loading" "$addr" 40 220
shoot boxes-loading-over-address

# 2. The refusal of a student over the login window, which stays on top.
login=$(find_window '^登录Pelimor$' 60) || fail "the login window did not appear"
wait_for drawn "$login" || fail "the login window was not drawn"
type_into "$login" 220 216 chenxiao || fail "typing the account failed"
type_into "$login" 220 282 'Cx2015' || fail "typing the password failed"
xdotool key Return
box=$(find_window '^Pelimor提示框$' 60) || fail "no refusal box for the student"
click_owner_and_check "refusal box" "$box" "$login" 210 470
shoot boxes-refusal-over-login
wait_for drawn "$box" || fail "the refusal box was not drawn"
xdotool mousemove --window "$box" 200 184 click 1  # its only button
no_box() { [ -z "$(xdotool search --onlyvisible --name '^Pelimor提示框$' 2>/dev/null)" ]; }
wait_for no_box || fail "the refusal box did not close"

# 3. The close question over the main frame.
type_into "$login" 220 216 admin || fail "typing the account failed"
type_into "$login" 220 282 'Admin@123' || fail "typing the password failed"
xdotool key Return
find_class '^CMainFrameWnd$' 60 >/dev/null || fail "the main frame did not appear after the login"
# The live page's preview puts the frame on the texture path, for which Qt makes the frame's
# X window again: a click that met the old window is lost, so the frame is looked up again
# for each click until the question comes.
box=
for _ in 1 2 3; do
    frame=$(find_class '^CMainFrameWnd$' 60) || fail "the main frame went away"
    wait_for drawn "$frame" || continue
    # The close button: the right end of the header, 10 pixels in, 28 wide, 15 down.
    xdotool mousemove --window "$frame" 1256 29 click 1
    box=$(find_window '^Pelimor提示框$' 20) && break
done
[ -n "$box" ] || fail "no question after the close button"
# The frame whose question it is: the newest frame window, which the box's own came after.
frame=$(find_class '^CMainFrameWnd$' 60) || fail "the main frame went away"
click_owner_and_check "close question" "$box" "$frame" 200 600
shoot boxes-close-over-frame

echo "boxes-under-openbox: every owned window stayed above its owner; pictures in $shots"
exit 0
