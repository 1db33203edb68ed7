#!/usr/bin/env bash
# The library page of the real program on an X display when the server fails: a refresh
# answered with an error is told and the cards stay; a download the server refuses is told
# with its status, logged, and leaves no file; a delete whose answer is lost is told and the
# folder is read again (the card goes, as on the server). Run inside
# tests/kit_qt/qt-env.sh (private Xvfb of 1280 x 1024, network namespace).
#
#   library-faults-under-xvfb.sh <bin folder> <skin folder> <screenshot folder>
#
# Exit status 77: no display or tool to run this with.
set -u
bin=$1 skin=$2 shots=$3

. "$(dirname "$0")/../fixtures/program-world.sh" library-faults-under-xvfb xdotool xprop ffmpeg

# The cards' rows settled (region_settled), their print in $shown.
cards_settled() { region_settled 20 150 1240 200; }
cards_differ() { cards_settled && [ "$shown" != "$1" ]; }
read_more_than() { [ "$(requests_to /api/resource/filesandfolders)" -gt "$1" ]; }
# The root's file is the fifth card, the last of the first row: inside its top left corner
# the card's face, or once it is gone the page as it is right of the row.
file_card_gone() { [ "$(screen_pixel 930 180)" = "$(screen_pixel 1200 180)" ]; }

start_emulator
start_program
# The small skin's tab bar: 200 pixels of logo, then tabs of 96; the library is the third.
before=$(screen_print 20 150 1240 200)
xdotool mousemove 440 29 click 1
wait_for read_more_than 0 || fail "the library page read no folder"
wait_for cards_differ "$before" || fail "the library page showed no cards"
file_card_gone && fail "the root's file has no card"
cards=$shown
shoot library-loaded
# On the 1280-pixel screen: the refresh button at the tool bar's right end.
REFRESH_X=1219 REFRESH_Y=96
# The hover bar of a card: edit, download, delete, preview; delete is the third.
DELETE_X=1018 DELETE_Y=295
card_y=$((58 + 16 + 44 + 36 + 8 + 77))

# A refresh answered with an error: told, and the cards stay.
control "action=fault&path=/api/resource/filesandfolders&status=500&times=1" || fail "no fault"
asked=$(requests_to /api/resource/filesandfolders)
xdotool mousemove "$REFRESH_X" "$REFRESH_Y" click 1
expect_box library-load-failed
read_more_than "$asked" || fail "the refresh asked nothing"
xdotool mousemove 5 1000
wait_for cards_settled || fail "the cards never settled after the failed load"
[ "$shown" = "$cards" ] || { shoot library-after-failure; fail "the cards changed after a failed load"; }

# The root's file (the fifth card) downloaded, the server answering 404: the box gives the
# status, the log says why, and no file is left in the download folder.
root_file_target() {  # the file's path on the server, percent-encoded for a query
    python3 - "$port" <<'PY'
import json, sys, urllib.parse, urllib.request
reply = urllib.request.urlopen(urllib.request.Request(
    "http://127.0.0.1:%s/api/resource/filesandfolders" % sys.argv[1],
    data=b'{"data":{}}', headers={"Content-Type": "application/json"}), timeout=60)
path = "/" + json.load(reply)["data"]["Files"][0]["WebPath"]
print(urllib.parse.quote(path, safe=""))
PY
}
download_logged() {
    find "$PELIMOR_HOME/logs" -name error.log -exec cat {} + 2>/dev/null | iconv -f GBK -t UTF-8 2>/dev/null |
        grep -q '\[DownloadFile\] 下载失败：服务器出错（HTTP 404）'
}
target=$(root_file_target) || fail "the root's file has no path on the server"
[ -n "$target" ] || fail "the root's file has no path on the server"
control "action=fault&path=$target&status=404&body=gone&when=before&times=1" || fail "no fault"
DOWNLOAD_X=$((24 + 4 * 221 + 72))
bar=$(screen_print $((DOWNLOAD_X - 8)) 288 16 16)
xdotool mousemove $((24 + 4 * 221 + 90)) $card_y
wait_for region_differs "$bar" $((DOWNLOAD_X - 8)) 288 16 16 || fail "the card's hover bar did not show"
xdotool mousemove "$DOWNLOAD_X" 296 click 1
find_class '^DownloadFileWndUI$' 60 >/dev/null || fail "no download dialog"
wait_for region_settled 380 411 520 260 || fail "the download dialog never settled"
shoot library-download-dialog
xdotool mousemove 585 631 click 1
# The failure is told in a notice, which closes itself after its count-down.
box=$(find_class '^MyMessageBoxWnd$' 60) || fail "the refused download was not told"
wait_for region_settled 380 411 520 260 || fail "the download's box never settled"
shoot library-download-refused
wait_for box_gone "$box" || fail "the download's box stayed"
wait_for download_logged || fail "the refused download was not logged"
[ -z "$(ls -A "$PELIMOR_HOME/DownLoad" 2>/dev/null)" ] || fail "a refused download left a file: $(ls -A "$PELIMOR_HOME/DownLoad")"
xdotool mousemove 5 1000
wait_for cards_settled || fail "the cards never settled after the download"

# The root's file (the fifth card) deleted, the answer lost after the server deleted it:
# told, the folder read again, the card gone.
control "action=fault&path=/api/resource/deletefile&mode=close&times=1" || fail "no fault"
bar=$(screen_print $((DELETE_X - 12)) $((DELETE_Y - 12)) 24 24)
xdotool mousemove $((24 + 4 * 221 + 90)) $card_y
wait_for region_differs "$bar" $((DELETE_X - 12)) $((DELETE_Y - 12)) 24 24 \
    || fail "the card's hover bar did not show"
shoot library-file-hover
asked=$(requests_to /api/resource/filesandfolders)
xdotool mousemove "$DELETE_X" "$DELETE_Y" click 1
expect_box library-delete-question question
expect_box library-delete-unknown
wait_for read_more_than "$asked" || fail "the folder was not read again"
xdotool mousemove 5 1000
wait_for file_card_gone || fail "the deleted file's card is still shown"
wait_for cards_settled || fail "the cards never settled after the delete"
[ "$shown" != "$cards" ] || fail "the cards did not change after the delete"
shoot library-after-delete
kill -0 "${pids[-1]}" 2>/dev/null || fail "the program ended"
echo "library-faults-under-xvfb: pictures in $shots"
exit 0
