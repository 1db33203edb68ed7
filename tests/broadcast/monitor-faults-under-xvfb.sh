#!/usr/bin/env bash
# The monitor page of the real program on an X display when the server fails: a refresh of
# the broadcasts answered with an error is told and the cards stay; a one-key alarm whose
# answer is lost is told and its stop is offered (the next click stops). Run inside
# tests/kit_qt/qt-env.sh (private Xvfb of 1280 x 1024, network namespace).
#
#   monitor-faults-under-xvfb.sh <bin folder> <skin folder> <screenshot folder>
#
# Exit status 77: no display or tool to run this with.
set -u
bin=$1 skin=$2 shots=$3

. "$(dirname "$0")/../fixtures/program-world.sh" monitor-faults-under-xvfb xdotool xprop ffmpeg

start_emulator
start_program
# The small skin's tab bar: the broadcast management is the first tab.
xdotool mousemove 248 29 click 1
sleep 3
shoot monitor-loaded
# On the 1280-pixel screen: the view's refresh button and the one-key alarm, top right.
REFRESH_X=1224 REFRESH_Y=133 ALARM_X=1200 ALARM_Y=86
xdotool mousemove "$REFRESH_X" "$REFRESH_Y"
sleep 0.5
cards=$(screen_print 20 160 1240 400)

# A refresh answered with an error: told, and the cards stay.
control "action=fault&path=/api/broadcast/page&status=500&times=1" || fail "no fault"
asked=$(requests_to /api/broadcast/page)
xdotool mousemove "$REFRESH_X" "$REFRESH_Y" click 1
expect_box monitor-load-failed
[ "$(requests_to /api/broadcast/page)" -gt "$asked" ] || fail "the refresh asked nothing"
sleep 0.5
[ "$(screen_print 20 160 1240 400)" = "$cards" ] || { shoot monitor-after-failure; fail "the cards changed after a failed load"; }

# The alarm raised, its answer lost: told, and the button now stops it.
control "action=fault&path=/api/broadcast/alarm&mode=close&times=1" || fail "no fault"
xdotool mousemove "$ALARM_X" "$ALARM_Y" click 1
expect_box monitor-alarm-unknown
shoot monitor-alarm-offered
stops=$(requests_to /api/broadcast/alarmstop)
xdotool mousemove "$ALARM_X" "$ALARM_Y" click 1
expect_box monitor-alarm-stopped
[ "$(requests_to /api/broadcast/alarmstop)" -gt "$stops" ] || fail "the next click did not stop the alarm"
kill -0 "${pids[-1]}" 2>/dev/null || fail "the program ended"
echo "monitor-faults-under-xvfb: pictures in $shots"
exit 0
