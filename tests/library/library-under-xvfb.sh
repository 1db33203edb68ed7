#!/usr/bin/env bash
# The library page of the real program on an X display: started through a link against the
# emulator, the library tab, a card under the pointer, a folder with files, the upload dialog.
# Run inside tests/kit_qt/qt-env.sh (private Xvfb of 1280 x 1024, network namespace).
# Each step waits for what it brings (a read of the server, a window, a settled picture).
#
#   library-under-xvfb.sh <bin folder> <skin folder> <screenshot folder>
#
# Exit status 77: no display or tool to run this with.
set -u
bin=$1 skin=$2 shots=$3

. "$(dirname "$0")/../fixtures/program-world.sh" library-under-xvfb xdotool xprop ffmpeg
ln -s "$bin/sendaway" "$PELIMOR_HOME/sendaway"

# The cards' rows settled (region_settled), their print in $shown.
cards_settled() { region_settled 20 150 1240 200; }
cards_differ() { cards_settled && [ "$shown" != "$1" ]; }
reads() { requests_to /api/resource/filesandfolders; }
read_more_than() { [ "$(reads)" -gt "$1" ]; }
# A card's hover bar (edit, download, delete, preview) at y 296 shown: hovered at (x, y),
# the bar's spot at bar_x differs from what it was.
hover_card() {  # x y bar_x
    local before
    before=$(screen_print $(($3 - 8)) 288 16 16)
    xdotool mousemove "$1" "$2"
    wait_for region_differs "$before" $(($3 - 8)) 288 16 16 || fail "no hover bar at $1,$2"
}
gone_of_class() { ! windows_of_class "$1" >/dev/null; }
# The window has the keyboard: X's input focus is on it.
has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
chooser_gone() { ! xdotool search --onlyvisible --name '^选择文件1$' >/dev/null 2>&1; }
# The page below the frame's head (whose clock ticks) settled.
page_settled() { region_settled 0 58 1280 966; }
# A dialog of the kit, by its class, once it is drawn: the page under it stands still.
expect_dialog() {  # class name
    find_class "$1" 60 >/dev/null || fail "$2: no window"
    wait_for page_settled || fail "$2: never settled"
    shoot "$2"
}

start_emulator
start_program

# The small skin's tab bar: 200 pixels of logo, then tabs of 96; the library is the third.
before=$(screen_print 20 150 1240 200)
xdotool mousemove 440 29 click 1
wait_for read_more_than 0 || fail "the library page read no folder"
wait_for cards_differ "$before" || fail "the library page showed no cards"
root=$shown
shoot library-root

# The cards start below the page's tool bar and path row; the root's file is the fifth card.
card_y=$((58 + 16 + 44 + 36 + 8 + 77))
hover_card $((24 + 4 * 221 + 90)) $card_y $((24 + 4 * 221 + 72))
shoot library-hover

asked=$(reads)
xdotool mousemove $((24 + 90)) $card_y click --repeat 2 --delay 80 1
wait_for read_more_than "$asked" || fail "the folder was not read"
wait_for cards_differ "$root" || fail "the folder's cards were not shown"
shoot library-folder
card_x=$((24 + 221))
hover_card $((card_x + 90)) $card_y $((card_x + 72))
shoot library-folder-hover

# Dialogs are centred on the page (1280 x 966 from y 58): a w x h dialog's corner lies at
# (640 - w/2, 541 - h/2).
# The upload dialog over the page (the button sits at the tool bar's right end), a file
# picked in the chooser by its path, then the progress window of its upload.
head -c 8000000 /dev/zero >"$work/notice.mp3"
xdotool mousemove 1130 96 click 1
expect_dialog '^NewFileWndUI$' library-upload-dialog
xdotool mousemove 834 538 click 1
chooser=$(find_window '^选择文件1$' 60) || fail "no file chooser"
wait_for has_focus "$chooser" || fail "the chooser never had the keyboard"
xdotool type --delay 10 "$work/notice.mp3"
xdotool key Return
wait_for chooser_gone || fail "the chooser stayed"
wait_for page_settled || fail "the upload dialog never settled"
shoot library-upload-chosen
asked=$(reads)
xdotool mousemove 584 626 click 1
find_class '^UploadWndUI$' 60 >/dev/null || fail "no progress window"
shoot library-upload-progress
uploaded() { [ "$(requests_to /UploadHttp.ashx)" -gt 0 ]; }
wait_for uploaded || fail "nothing was uploaded"
# A finished upload reads the folder again.
wait_for read_more_than "$asked" || fail "the folder was not read after the upload"
wait_for page_settled || fail "the page never settled after the upload"
shoot library-upload-done

# The second card of the folder: its download and edit buttons on the hover bar.
hover_card $((card_x + 90)) $card_y $((card_x + 72))
xdotool mousemove $((card_x + 72)) 296 click 1
expect_dialog '^DownloadFileWndUI$' library-download-dialog
xdotool mousemove 695 631 click 1
wait_for gone_of_class '^DownloadFileWndUI$' || fail "the download dialog stayed"
hover_card $((card_x + 90)) $card_y $((card_x + 30))
xdotool mousemove $((card_x + 30)) 296 click 1
expect_dialog '^RenameWndUI$' library-rename-dialog
xdotool mousemove 695 621 click 1
wait_for gone_of_class '^RenameWndUI$' || fail "the rename dialog stayed"
kill -0 "${pids[-1]}" 2>/dev/null || fail "the program ended"
echo "library-under-xvfb: pictures in $shots"
exit 0
