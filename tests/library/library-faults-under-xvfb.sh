#!/usr/bin/env bash
# The library page of the real program on an X display when the server fails: a refresh
# answered with an error is told and the cards stay; a delete whose answer is lost is told
# and the folder is read again (the card goes, as on the server). Run inside
# tests/kit_qt/qt-env.sh (private Xvfb of 1280 x 1024, network namespace).
#
#   library-faults-under-xvfb.sh <bin folder> <skin folder> <screenshot folder>
#
# Exit status 77: no display or tool to run this with.
set -u
bin=$1 skin=$2 shots=$3

. "$(dirname "$0")/../fixtures/program-world.sh" library-faults-under-xvfb xdotool xprop ffmpeg

start_emulator
start_program
# The small skin's tab bar: 200 pixels of logo, then tabs of 96; the library is the third.
xdotool mousemove 440 29 click 1
sleep 2
shoot library-loaded
# On the 1280-pixel screen: the refresh button at the tool bar's right end.
REFRESH_X=1219 REFRESH_Y=96
# The hover bar of a card: edit, download, delete, preview; delete is the third.
DELETE_X=1018 DELETE_Y=295
card_y=$((58 + 16 + 44 + 36 + 8 + 77))
cards=$(screen_print 20 150 1240 200)

# A refresh answered with an error: told, and the cards stay.
control "action=fault&path=/api/resource/filesandfolders&status=500&times=1" || fail "no fault"
asked=$(requests_to /api/resource/filesandfolders)
xdotool mousemove "$REFRESH_X" "$REFRESH_Y" click 1
expect_box library-load-failed
[ "$(requests_to /api/resource/filesandfolders)" -gt "$asked" ] || fail "the refresh asked nothing"
xdotool mousemove 5 1000
sleep 0.5
[ "$(screen_print 20 150 1240 200)" = "$cards" ] || { shoot library-after-failure; fail "the cards changed after a failed load"; }

# The root's file (the fifth card) deleted, the answer lost after the server deleted it:
# told, the folder read again, the card gone.
control "action=fault&path=/api/resource/deletefile&mode=close&times=1" || fail "no fault"
xdotool mousemove $((24 + 4 * 221 + 90)) $card_y
sleep 0.5
shoot library-file-hover
asked=$(requests_to /api/resource/filesandfolders)
xdotool mousemove "$DELETE_X" "$DELETE_Y" click 1
expect_box library-delete-question question
expect_box library-delete-unknown
[ "$(requests_to /api/resource/filesandfolders)" -gt "$asked" ] || fail "the folder was not read again"
xdotool mousemove 5 1000
sleep 0.5
shoot library-after-delete
[ "$(screen_print 20 150 1240 200)" != "$cards" ] || fail "the deleted file's card is still shown"
kill -0 "${pids[-1]}" 2>/dev/null || fail "the program ended"
echo "library-faults-under-xvfb: pictures in $shots"
exit 0
