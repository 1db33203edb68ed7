#!/usr/bin/env bash
# The monitor page of the real program on an X display when the server fails: a refresh of
# the broadcasts answered with an error is told and the cards stay; a one-key alarm whose
# answer is lost is told and its stop is offered (the next click stops). Run inside
# tests/kit_qt/qt-env.sh (private Xvfb of 1280 x 1024, network namespace).
#
#   monitor-faults-under-xvfb.sh <bin folder> <skin folder> <screenshot folder>
#
# Every step waits for what the program shows or asks next; the limit of a wait only ends a
# hung run. Exit status 77: no display or tool to run this with.
set -u
bin=$1 skin=$2 shots=$3

. "$(dirname "$0")/../fixtures/program-world.sh" monitor-faults-under-xvfb xdotool xprop ffmpeg

patience=120  # seconds

# Runs the command until it succeeds; fails the run with `what` at the limit.
wait_until() {  # what command...
    local what=$1 end=$((SECONDS + patience))
    shift
    until "$@"; do
        [ $SECONDS -lt $end ] || fail "$what"
        sleep 0.1
    done
}
shown() { windows_of_class "$1" >/dev/null; }
gone() { ! windows_of_class "$1" >/dev/null; }
asked_for() { [ "$(requests_to "$1")" -gt "$2" ]; }  # path, count before
# A fingerprint of a rectangle of the screen without the pointer: equal prints, equal pixels.
print_of() {  # x y w h
    ffmpeg -loglevel error -f x11grab -draw_mouse 0 -video_size "$3x$4" -i "$DISPLAY+$1,$2" \
        -frames:v 1 -f rawvideo - </dev/null | md5sum | cut -d' ' -f1
}
# The print once two in a row agree: what is drawn there has stopped changing.
settled_print() {  # x y w h
    local before now end=$((SECONDS + patience))
    before=$(print_of "$@")
    while now=$(print_of "$@"); [ "$now" != "$before" ]; do
        [ $SECONDS -lt $end ] || return 1
        before=$now
    done
    echo "$now"
}
pixel_at() {  # x y: "r g b" on the screen
    ffmpeg -loglevel error -f x11grab -draw_mouse 0 -video_size 1x1 -i "$DISPLAY+$1,$2" \
        -frames:v 1 -f rawvideo -pix_fmt rgb24 - </dev/null | od -An -tu1 | xargs
}
# The message box centred over the 1280 x 1024 frame is drawn: its blue title bar and its
# white face, the buttons still.
box_drawn() {
    [ "$(pixel_at 640 422)" = "30 136 229" ] && [ "$(pixel_at 640 500)" = "255 255 255" ] &&
        settled_print 490 566 300 40 >/dev/null
}
# The message box that the last action brings, once drawn: grabbed, then answered by a click
# at x (OK alone in the middle, or Cancel right of OK), and gone.
answer_box() {  # name x
    wait_until "$1: no message box" shown '^MyMessageBoxWnd$'
    wait_until "$1: the message box is not drawn" box_drawn
    shoot "$1"
    xdotool mousemove "$2" 586 click 1
    wait_until "$1: the message box stayed" gone '^MyMessageBoxWnd$'
}
OK_X=640 CANCEL_X=697

start_emulator
# The program through a link against the emulator, its frame shown. The emulator's seed has
# a live broadcast running: the program opens the live page and offers to resume it; declined.
mkdir -p "$work/cwd"
cd "$work/cwd" || fail "no working folder"
"$bin/pelimor" "pelimor://tk-admin-0001\$127.0.0.1:$port" >"$work/pelimor.log" 2>&1 &
pids+=($!)
find_class '^CMainFrameWnd$' "$patience" >/dev/null || fail "the main frame did not appear"
answer_box monitor-resume-offer "$CANCEL_X"
wait_until "the declined live is not ended" gone '^LoadingGifWndUI$'

# The small skin's tab bar: the broadcast management is the first tab. Its cards are in
# once they were asked for, the loading window has gone and the view is still.
loads=$(requests_to /api/broadcast/page)
xdotool mousemove 248 29 click 1
wait_until "the broadcast cards were not asked for" asked_for /api/broadcast/page "$loads"
wait_until "the broadcast cards did not load" gone '^LoadingGifWndUI$'
# On the 1280-pixel screen: the view's refresh button and the one-key alarm, top right.
REFRESH_X=1224 REFRESH_Y=133 ALARM_X=1200 ALARM_Y=86
xdotool mousemove "$REFRESH_X" "$REFRESH_Y"
cards=$(settled_print 20 160 1240 400) || fail "the cards are never still"
shoot monitor-loaded

# A refresh answered with an error: told, and the cards stay.
control "action=fault&path=/api/broadcast/page&status=500&times=1" || fail "no fault"
asked=$(requests_to /api/broadcast/page)
xdotool mousemove "$REFRESH_X" "$REFRESH_Y" click 1
answer_box monitor-load-failed "$OK_X"
asked_for /api/broadcast/page "$asked" || fail "the refresh asked nothing"
now=$(settled_print 20 160 1240 400) || fail "the cards are never still"
[ "$now" = "$cards" ] || { shoot monitor-after-failure; fail "the cards changed after a failed load"; }

# The alarm raised, its answer lost: told, and the button now stops it.
control "action=fault&path=/api/broadcast/alarm&mode=close&times=1" || fail "no fault"
xdotool mousemove "$ALARM_X" "$ALARM_Y" click 1
answer_box monitor-alarm-unknown "$OK_X"
shoot monitor-alarm-offered
stops=$(requests_to /api/broadcast/alarmstop)
xdotool mousemove "$ALARM_X" "$ALARM_Y" click 1
answer_box monitor-alarm-stopped "$OK_X"
asked_for /api/broadcast/alarmstop "$stops" || fail "the next click did not stop the alarm"
kill -0 "${pids[-1]}" 2>/dev/null || fail "the program ended"
echo "monitor-faults-under-xvfb: pictures in $shots"
exit 0
