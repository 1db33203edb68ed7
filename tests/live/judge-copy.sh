#!/usr/bin/env bash
# The live judge's measure of a copy finds what a viewer would miss: from small copies of its
# flash-and-beep clip made by ffmpeg, a whole one, one whose sound comes 60 ms late, one that
# lost the pictures around a flash, one whose beep breaks up, one whose sound falls 60 ms behind
# halfway and stays there, and one with no clip at all.
#
#   judge-copy.sh <source folder>
set -u
judge=${1:?source folder}/bench/live_bench/judge_copy.py
for tool in ffmpeg ffprobe python3; do
    command -v "$tool" >/dev/null || { echo "judge-copy: $tool is missing"; exit 77; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/judge-copy.XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0

make_copy() {  # name, video filter after the clip's, audio expression
    ffmpeg -v error -nostdin -y -f lavfi \
        -i "testsrc2=s=320x200:r=30,drawbox=x=0:y=0:w=iw:h=ih:color=white:t=fill:enable='eq(mod(n\,30)\,0)'$2" \
        -f lavfi -i "aevalsrc=exprs=$3:s=44100" -t 8 \
        -c:v libx264 -preset ultrafast -g 30 -pix_fmt yuv420p -c:a aac -b:a 160k "$work/$1.flv" \
        || { echo "judge-copy: ffmpeg could not make $1"; exit 1; }
}
beep='0.5*sin(2*PI*4000*t)*lt(mod(t\,1)\,0.05)'
make_copy whole "" "$beep+0.3*sin(2*PI*1000*t)"
make_copy late "" "0.5*sin(2*PI*4000*t)*between(mod(t\,1)\,0.06\,0.11)"
# Frames 88 to 92 repeat frame 87, as a stalled renderer does: the flash at 3 s is lost.
make_copy stalled ",select='not(between(n\,88\,92))',fps=30:round=down" "$beep"
make_copy broken "" "$beep*gt(abs(mod(t\,1)-0.025)\,0.012)"
# From the fifth second on the sound comes 60 ms late, as after frames lost for good.
make_copy stepped "" "0.5*sin(2*PI*4000*t)*if(lt(t\,4)\,lt(mod(t\,1)\,0.05)\,between(mod(t\,1)\,0.06\,0.11))"
make_copy dark ",drawbox=x=0:y=0:w=iw:h=ih:color=black:t=fill" "$beep"

expect() {  # name, what its line must hold (an extended regex)
    local line
    line=$(python3 "$judge" "$work/$1.flv" --label "$1" 2>&1)
    if grep -qE "$2" <<<"$line"; then echo "ok   $line"
    else echo "FAIL $1: expected /$2/ in: $line"; failed=1; fi
}
expect whole   'distinct_per_s=30\.00 flashes=8/8 beeps=8/8 broken_beeps=0 offset_ms=-?[0-9],-?[0-9],-?[0-9] drift_ms=-?[0-9] shift_ms=-?[0-9] *$'
expect late    'flashes=8/8 beeps=8/8 broken_beeps=0 offset_ms=6[0-9],.* shift_ms=-?[0-9] *$'
expect stalled 'distinct_per_s=(29\.[0-4]|2[0-8]\.)[0-9]* flashes=7/8'
expect broken  'broken_beeps=[1-9]'
expect stepped 'beeps=8/8 broken_beeps=0 offset_ms=.* shift_ms=(5[5-9]|6[0-5]) *$'
expect dark    'dark: 0 flash\(es\) in the copy'
exit $failed
