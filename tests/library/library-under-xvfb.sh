#!/usr/bin/env bash
# The library page of the real program on an X display: started through a link against the
# emulator, the library tab, a card under the pointer, a folder with files, the upload dialog.
# Run inside tests/kit_qt/qt-env.sh (private Xvfb of 1280 x 1024, network namespace).
#
#   library-under-xvfb.sh <bin folder> <skin folder> <screenshot folder>
#
# Exit status 77: no display or tool to run this with.
set -u
bin=$1 skin=$2 shots=$3

. "$(dirname "$0")/../fixtures/program-world.sh" library-under-xvfb xdotool xprop ffmpeg
ln -s "$bin/sendaway" "$PELIMOR_HOME/sendaway"


start_emulator

mkdir -p "$work/cwd"
cd "$work/cwd" || fail "no working folder"
"$bin/pelimor" "pelimor://tk-admin-0001\$127.0.0.1:$port" >"$work/pelimor.log" 2>&1 &
pids+=($!)
frame=$(find_class '^CMainFrameWnd$' 20) || fail "the main frame did not appear"
sleep 2

# The small skin's tab bar: 200 pixels of logo, then tabs of 96; the library is the third.
xdotool mousemove 440 29 click 1
sleep 2
shoot library-root

# The cards start below the page's tool bar and path row; the root's file is the fifth card.
card_y=$((58 + 16 + 44 + 36 + 8 + 77))
xdotool mousemove $((24 + 4 * 221 + 90)) $card_y
sleep 1
shoot library-hover

xdotool mousemove $((24 + 90)) $card_y click --repeat 2 --delay 80 1
sleep 2
shoot library-folder
xdotool mousemove $((24 + 221 + 90)) $card_y
sleep 1
shoot library-folder-hover

# Dialogs are centred on the page (1280 x 966 from y 58): a w x h dialog's corner lies at
# (640 - w/2, 541 - h/2).
# The upload dialog over the page (the button sits at the tool bar's right end), a file
# picked in the chooser by its path, then the progress window of its upload.
head -c 8000000 /dev/zero >"$work/notice.mp3"
xdotool mousemove 1130 96 click 1
sleep 1.5
shoot library-upload-dialog
xdotool mousemove 834 538 click 1
sleep 2
xdotool type --delay 10 "$work/notice.mp3"
xdotool key Return
sleep 1
shoot library-upload-chosen
xdotool mousemove 584 626 click 1
sleep 0.8
shoot library-upload-progress
sleep 5
shoot library-upload-done

# The second card of the folder: its download and edit buttons on the hover bar.
card_x=$((24 + 221))
xdotool mousemove $((card_x + 90)) $card_y
sleep 0.5
xdotool mousemove $((card_x + 72)) 296 click 1
sleep 1.5
shoot library-download-dialog
xdotool mousemove 695 631 click 1
sleep 1
xdotool mousemove $((card_x + 90)) $card_y
sleep 0.5
xdotool mousemove $((card_x + 30)) 296 click 1
sleep 1.5
shoot library-rename-dialog
xdotool mousemove 695 621 click 1
sleep 1
kill -0 "${pids[-1]}" 2>/dev/null || fail "the program ended"
echo "library-under-xvfb: pictures in $shots"
exit 0
