#!/usr/bin/env bash
# A live broadcast from the real program, as a user runs it, judged as a viewer sees it:
# started through a link against the emulator, the seeded unfinished live resumed (recording,
# and streaming to nginx), a clip with a one-frame flash and a 50-ms beep each second added to
# the live page through its add dialog beside the tone microphone, the page shown for the
# whole run, all on the cores given. Then ffmpeg does the same work on the same cores (the clip
# decoded in real time, the tone mixed in, the engine's x264 settings and thread count, a file
# and a stream to nginx). Both of nginx's copies are measured by judge_copy.py over the
# seconds the clip is on screen, and printed side by side: distinct pictures per second,
# flashes and beeps kept, the audio-to-video offset and its drift. It also prints the frames
# the engine drew and lagged (libobs's own counters, from the program's log) and the CPU per
# second of the program's processes and of ffmpeg. The targets, each set from the variable
# printed beside it: at least 29 distinct pictures/s (LIVE_JUDGE_DISTINCT), every flash and
# beep kept and no beep broken up, the offset within ±40 ms (LIVE_JUDGE_OFFSET_MS), a drift
# under 40 ms (LIVE_JUDGE_DRIFT_MS), the program's CPU at most 1.5 × ffmpeg's
# (LIVE_JUDGE_TIMES_FFMPEG), and at most 15 lagged frames in 300
# (LIVE_BENCH_PROGRAM_LAGGED_PER_300). LIVE_JUDGE_LOAD gives stress-ng's arguments for a
# competing load on the same cores (for example "--cpu 4 --cpu-load 50") from the program's
# start to ffmpeg's end.
#
# Before the live, the idle rows: the program started once more with the offer declined (no
# live, the page's own sources only), its CPU per second (its own process, all its threads)
# with the live page shown and then with the monitor tab shown, each over the idle seconds,
# and the threads that took most. Judged by the idle page's bounds, as live_page_bench judges
# its own idle rows: at most 0.3 CPU s/s shown (LIVE_BENCH_PROGRAM_IDLE_SHOWN) and 0.1 with
# another tab (LIVE_BENCH_PROGRAM_IDLE_HIDDEN). The emulator is reset afterwards, which gives
# the live back for the run that resumes it. Idle seconds 0 leaves the idle rows out, a live
# of 0 seconds the live.
# The script exits 1 when a bound is missed or a run gave no figures.
# Run inside media-env.sh (its Xvfb, PulseAudio and nginx on 127.0.0.1:1935):
#
#   tests/live/media-env.sh bench/live_bench/program-live.sh <bin folder> [cores] [seconds] \
#       [idle seconds]
#
# Default: cores 6,7, 180 seconds of live, 60 of each idle row. Pictures of the page go to
# $work (kept when LIVE_SHOTS names a folder); LIVE_IDLE_PERF names a folder for perf's record
# of each idle row, LIVE_PERF one for the live's.
set -u
bin=$(cd "${1:?bin folder}" && pwd)
cores=${2:-6,7}
seconds=${3:-180}
idle_seconds=${4:-60}
here=$(cd "$(dirname "$0")" && pwd)
skin=$here/../../skin
shots=${LIVE_SHOTS:-${TMPDIR:-/tmp}/program-live-shots}

. "$here/../../tests/fixtures/program-world.sh" program-live xdotool ffmpeg ffprobe taskset python3

[ "${MEDIA_RTMP_URL:-}" = rtmp://127.0.0.1:1935/live ] || fail "run inside media-env.sh (the seed's nginx address)"
# The program's own log and libobs's lines (on standard error).
logs() {
    find "$PELIMOR_HOME/logs" -type f -exec cat {} + 2>/dev/null | iconv -f GBK -t UTF-8 -c
    cat "$work/pelimor.log"
}
cpu_of() {  # utime + stime of a process and its waited-for children, in clock ticks
    awk '{ sub(/^.*\) /, ""); print $12 + $13 + $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0
}

mkdir -p "$PELIMOR_HOME/records"
printf '[Setting]\nMediaSavedPath=%s\n' "$PELIMOR_HOME/records" >"$PELIMOR_HOME/BasicSet.ini"
# The clip a viewer's figures are read from: a moving picture with one white frame and a
# 50-ms beep of 4 kHz at the start of each second (judge_copy.py finds them in nginx's copy),
# long enough to stay on screen to the end of the live.
clip=$work/clip.mp4
ffmpeg -v error -y -f lavfi \
    -i "testsrc2=s=1440x900:r=30,drawbox=x=0:y=0:w=iw:h=ih:color=white:t=fill:enable='eq(mod(n\,30)\,0)'" \
    -f lavfi -i "aevalsrc=exprs=0.5*sin(2*PI*4000*t)*lt(mod(t\,1)\,0.05):s=44100" \
    -t $((seconds + 30)) -c:v libx264 -preset ultrafast -g 30 -pix_fmt yuv420p -c:a aac "$clip" \
    </dev/null || fail "no clip"

# utime + stime of each thread of a process: "<tid>:<name> <ticks>" a line (the name is what
# the thread calls itself, blanks and brackets as "_").
thread_ticks() {  # pid
    awk '{
        line = $0
        from = index(line, "("); to = match(line, /\) [A-Z] /)
        name = substr(line, from + 1, to - from - 1); gsub(/[^A-Za-z0-9:._-]/, "_", name)
        split(substr(line, to + 2), f, " ")
        print $1 ":" name, f[12] + f[13]
    }' /proc/"$1"/task/*/stat 2>/dev/null
}
own_cpu() {  # utime + stime of the process alone (all its threads, ended ones too), in ticks
    awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat" 2>/dev/null || echo 0
}
# Every process started below the program (the web views' helpers), with their ticks summed.
helpers_cpu() {  # pid
    local child sum=0
    for child in $(pgrep -P "$1"); do
        sum=$((sum + $(cpu_of "$child") + $(helpers_cpu "$child")))
    done
    echo "$sum"
}
settled() { ! windows_of_class '^(LoadingGifWndUI|MyMessageBoxWnd)$' >/dev/null; }
# One idle row: the program's CPU per second over the idle seconds ($idle_cpu), the threads
# that took most (those alive at both ends) and the helper processes' CPU apart.
idle_row() {  # name
    local before after c0 c1 h0 h1 t0 t1 hz
    hz=$(getconf CLK_TCK)
    wait_for settled || fail "idle $1: a loading window or a box stayed"
    sleep 3
    before=$(thread_ticks "$program")
    t0=$(date +%s.%N) c0=$(own_cpu "$program") h0=$(helpers_cpu "$program")
    if [ -n "${LIVE_IDLE_PERF:-}" ]; then
        # Where the time goes, by thread and function (cpu-clock samples, call graphs).
        mkdir -p "$LIVE_IDLE_PERF"
        perf record -q -e cpu-clock -F 100 --call-graph dwarf,16384 -p "$program" -o "$LIVE_IDLE_PERF/${1// /-}.data" \
            -- sleep "$idle_seconds" >/dev/null 2>&1
    else
        sleep "$idle_seconds"
    fi
    t1=$(date +%s.%N) c1=$(own_cpu "$program") h1=$(helpers_cpu "$program")
    after=$(thread_ticks "$program")
    shoot "program-idle-${1// /-}"
    idle_cpu=$(awk -v a="$c0" -v b="$c1" -v t0="$t0" -v t1="$t1" -v hz="$hz" \
        'BEGIN { printf "%.3f", (b - a) / hz / (t1 - t0) }')
    awk -v a="$h0" -v b="$h1" -v t0="$t0" -v t1="$t1" -v hz="$hz" -v row="$1" -v cpu="$idle_cpu" \
        'BEGIN { printf "idle %s: program cpu_per_s=%s over %.0f s (helper processes %.3f)\n",
                 row, cpu, t1 - t0, (b - a) / hz / (t1 - t0) }'
    awk -v t0="$t0" -v t1="$t1" -v hz="$hz" '
        NR == FNR { was[$1] = $2; next }
        ($1 in was) && $2 > was[$1] { printf "  %-26s %.4f\n", $1, ($2 - was[$1]) / hz / (t1 - t0) }' \
        <(echo "$before") <(echo "$after") | sort -k2 -nr | head -n 12
}

# The program on the cores given, its main frame shown ($program).
launch() {
    mkdir -p "$work/cwd"
    cd "$work/cwd" || fail "no working folder"
    taskset -c "$cores" "$bin/pelimor" "pelimor://tk-admin-0001\$127.0.0.1:$port" \
        >"$work/pelimor.log" 2>&1 &
    program=$!
    pids+=($program)
    find_class '^CMainFrameWnd$' 30 >/dev/null || fail "the main frame did not appear"
}

start_emulator
idle_failed=
if [ "$idle_seconds" -gt 0 ]; then
    launch
    # Declined, the offer leaves the page with no live and its own sources.
    answer_box program-idle-offer 583 697
    wait_for live_ended || fail "the declined live was not ended on the server"
    xdotool mousemove 344 29 click 1
    idle_row "live page"
    shown_cpu=$idle_cpu
    open_monitor
    wait_for list_asked || fail "the monitor page did not ask for its list"
    idle_row "monitor tab"
    hidden_cpu=$idle_cpu
    end_program "$program" idle
    mv "$work/pelimor.log" "$work/pelimor-idle.log"
    control "action=reset" || fail "the emulator did not reset"
    for row in "shown $shown_cpu ${LIVE_BENCH_PROGRAM_IDLE_SHOWN:-0.3} LIVE_BENCH_PROGRAM_IDLE_SHOWN" \
               "hidden $hidden_cpu ${LIVE_BENCH_PROGRAM_IDLE_HIDDEN:-0.1} LIVE_BENCH_PROGRAM_IDLE_HIDDEN"; do
        read -r name cpu bound variable <<<"$row"
        if awk -v c="$cpu" -v b="$bound" 'BEGIN { exit !(c <= b) }'; then
            echo "target idle $name: $cpu <= $bound CPU s/s: met"
        else
            echo "target idle $name: $cpu <= $bound CPU s/s: MISSED ($variable)"
            idle_failed=1
        fi
    done
fi
if [ "$seconds" -le 0 ]; then
    [ -z "$idle_failed" ] || exit 1
    exit 0
fi

# A competing load on the same cores (stress-ng's arguments, for example "--cpu 4 --cpu-load
# 50"), from the program's start to the end of ffmpeg's yardstick.
load_pid=
if [ -n "${LIVE_JUDGE_LOAD:-}" ]; then
    # shellcheck disable=SC2086 # the arguments as given
    stress-ng $LIVE_JUDGE_LOAD --taskset "$cores" --timeout $((seconds * 3 + 300))s \
        >"$work/load.log" 2>&1 &
    load_pid=$!
    pids+=($load_pid)
fi
started=$(date +%s)
launch

# The page offers the seeded live; OK (the left of two buttons) resumes it.
box=
for _ in $(seq 300); do
    box=$(xdotool search --all --onlyvisible --pid "$program" --name '^Pelimor提示框$' 2>/dev/null | tail -n1)
    [ -n "$box" ] && break
    sleep 0.2
done
[ -n "$box" ] || fail "no offer of the unfinished live"
sleep 0.5
xdotool mousemove --window "$box" 143 184 click 1
for _ in $(seq 300); do
    logs | grep -q "开始直播" && break
    sleep 0.2
done
logs | grep -q "开始直播" || fail "the live did not start"

# The live tab, then the clip through "+ 添加来源": the dialog (460 x 330) is centred on the
# page (1280 x 966 from y 58); its type list's third entry is a local file.
xdotool mousemove 344 29 click 1
sleep 1
xdotool mousemove 558 791 click 1
find_class '^AddLivingWndUI$' 30 >/dev/null || { shoot program-live-no-dialog; fail "the add dialog did not open (see $shots)"; }
xdotool mousemove 680 452 click 1
sleep 0.8
xdotool mousemove 680 543 click 1
sleep 0.5
xdotool mousemove 650 496 click 1
xdotool type --delay 5 "$clip"
xdotool mousemove 680 540 click 1
xdotool type --delay 5 clip
shoot program-live-dialog
xdotool mousemove 585 667 click 1
for _ in $(seq 50); do
    logs | grep -q "source 'clip' (ffmpeg_source) created" && break
    sleep 0.2
done
logs | grep -q "source 'clip' (ffmpeg_source) created" || { shoot program-live-no-clip; fail "the clip was not added (see $shots)"; }
xdotool mousemove 640 300
sleep 3.5  # off the second, so the picture is not a flash
shoot program-live-running

# The program's whole tree: its own threads and the processes it started (the muxer that
# writes the recording and the stream, the web views' helpers).
tree_cpu() { echo $(( $(own_cpu "$1") + $(helpers_cpu "$1") )); }
cpu0=$(tree_cpu "$program")
t0=$(date +%s.%N)
if [ -n "${LIVE_PERF:-}" ]; then
    # Where the live's time goes, by thread, library and function (cpu-clock samples).
    mkdir -p "$LIVE_PERF"
    perf record -q -e cpu-clock -F 200 -g -p "$program" -o "$LIVE_PERF/live.data" \
        -- sleep "$seconds" >/dev/null 2>&1
else
    sleep "$seconds"
fi
cpu1=$(tree_cpu "$program")
t1=$(date +%s.%N)
shoot program-live-end

# SIGTERM takes the normal road: the live ends on the server, the outputs stop and log.
kill -TERM "$program"
for _ in $(seq 150); do kill -0 "$program" 2>/dev/null || break; sleep 0.2; done
wait "$program" 2>/dev/null

log=$(logs)
echo "renderer: $(grep -o 'renderer: .*' <<<"$log" | head -n1)"
grep -E "Output '(simple_stream|simple_file_output)': (Total drawn frames|Number of lagged frames)|skipped frames due to encoding lag" <<<"$log" \
    | sed 's/^.*\(Output\|Video stopped\)/\1/'
# libobs's own counters: "Total drawn frames: <drawn> (<attempted> attempted)" and "Number of
# lagged frames due to rendering lag/stalls: <lagged> (...)".
attempted=$(grep -oE "Output 'simple_stream': Total drawn frames: [0-9]+ \([0-9]+ attempted\)" <<<"$log" \
    | head -n1 | grep -oE '\([0-9]+' | tr -d '(')
lagged=$(grep -oE "Output 'simple_stream': Number of lagged frames due to rendering lag/stalls: [0-9]+" <<<"$log" \
    | head -n1 | grep -oE '[0-9]+$')
program_cpu=$(awk -v a="$cpu0" -v b="$cpu1" -v t0="$t0" -v t1="$t1" -v hz="$(getconf CLK_TCK)" \
    'BEGIN { printf "%.2f", (b - a) / hz / (t1 - t0) }')
echo "program cpu_per_s=$program_cpu over $(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.0f", b - a }') s (its processes included)"

copy=$(ls -t "$MEDIA_RTMP_RECORDS"/demo*.flv 2>/dev/null | head -n1)
[ -n "$copy" ] || fail "nginx holds no copy of the stream"
duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$copy")
frames=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$copy")
awk -v d="$duration" -v f="$frames" 'BEGIN { printf "nginx copy: %.1f s, %d frames (%.1f/s)\n", d, f, f / d }'
echo "pictures: $shots/program-live-running.png $shots/program-live-end.png"

# ffmpeg's same work on the same cores, under the same load, right after: the clip decoded in
# real time with the microphone's tone mixed in, encoded with the engine's x264 settings and
# thread count, written to a file and pushed to nginx, whose copy is measured the same way.
threads=$(grep -oE 'x264 threads [0-9]+' <<<"$log" | head -n1 | grep -oE '[0-9]+$')
x264="nal-hrd=cbr:filler=1:force-cfr=1${threads:+:threads=$threads}"
TIMEFORMAT='%R %U %S'
{ time taskset -c "$cores" ffmpeg -v error -nostdin -y -re -i "$clip" -f lavfi -re -i "sine=f=1000:r=44100" \
      -t "$seconds" -filter_complex "[0:a][1:a]amix=inputs=2:duration=first[a]" -map 0:v -map "[a]" \
      -c:v libx264 -preset veryfast -b:v 2500k -maxrate 2500k -bufsize 2500k -g 60 -x264-params "$x264" \
      -pix_fmt yuv420p -colorspace smpte170m -color_primaries smpte170m -color_trc smpte170m \
      -color_range tv -r 30 -c:a aac -b:a 160k -ar 44100 -ac 2 \
      -f tee "[f=flv]$work/yardstick.flv|[f=flv]$MEDIA_RTMP_URL/yardstick" ; } 2>"$work/yardstick.err"
read -r real user sys < <(tail -n1 "$work/yardstick.err")
ffmpeg_cpu=$(awk -v r="$real" -v u="$user" -v s="$sys" 'BEGIN { if (r > 0) printf "%.2f", (u + s) / r }')
[ -n "$ffmpeg_cpu" ] || fail "ffmpeg's yardstick failed: $(head -n3 "$work/yardstick.err")"
echo "ffmpeg cpu_per_s=$ffmpeg_cpu over $real s (x264 threads ${threads:-its own})"
[ -z "$load_pid" ] || { kill "$load_pid" 2>/dev/null; wait "$load_pid" 2>/dev/null; }
yardstick=$(ls -t "$MEDIA_RTMP_RECORDS"/yardstick*.flv 2>/dev/null | head -n1)
[ -n "$yardstick" ] || fail "nginx holds no copy of ffmpeg's stream"

# The viewer's figures, over the seconds the clip is on screen, side by side.
judged=$(python3 "$here/judge_copy.py" "$copy" --label program) || fail "the program's copy could not be measured"
measured=$(python3 "$here/judge_copy.py" "$yardstick" --label "ffmpeg ") || fail "ffmpeg's copy could not be measured"
echo "$judged"
echo "$measured"
figure() { grep -oE "(^| )$1=[^ ]*" <<<"$judged" | cut -d= -f2; }

if [ -z "$attempted" ] || [ -z "$lagged" ] || [ "$attempted" -eq 0 ]; then
    fail "the program's log holds no frame counters of the stream"
fi
missed=
check() {  # text, the variable that sets its bound, an awk condition that holds when met
    if awk "BEGIN { exit !($3) }"; then echo "target $1: met"
    else echo "target $1: MISSED ($2)"; missed=1; fi
}
per300=${LIVE_BENCH_PROGRAM_LAGGED_PER_300:-15}
check "lagged: $lagged of $attempted <= $per300 in 300" LIVE_BENCH_PROGRAM_LAGGED_PER_300 \
    "$lagged * 300 <= $per300 * $attempted"
distinct=$(figure distinct_per_s) least=${LIVE_JUDGE_DISTINCT:-29}
check "distinct pictures: $distinct/s >= $least" LIVE_JUDGE_DISTINCT "$distinct >= $least"
for kind in flashes beeps; do
    kept=$(figure $kind)
    check "$kind kept: $kept" - "${kept%/*} == ${kept#*/}"
done
broken=$(figure broken_beeps)
check "beeps broken up: $broken == 0" - "$broken == 0"
IFS=, read -r median low high <<<"$(figure offset_ms)"
bound=${LIVE_JUDGE_OFFSET_MS:-40}
if [ -n "$high" ]; then
    check "audio-to-video offset: median $median, from $low to $high ms, within ±$bound" \
        LIVE_JUDGE_OFFSET_MS "$low >= -$bound && $high <= $bound"
else
    check "audio-to-video offset: no beep beside a flash" - 0
fi
drift=$(figure drift_ms) bound=${LIVE_JUDGE_DRIFT_MS:-40}
check "offset drift: $drift ms, under $bound" LIVE_JUDGE_DRIFT_MS "$drift < $bound && $drift > -$bound"
ratio=${LIVE_JUDGE_TIMES_FFMPEG:-1.5}
check "CPU: $program_cpu s/s <= $ratio × ffmpeg's $ffmpeg_cpu" LIVE_JUDGE_TIMES_FFMPEG \
    "$program_cpu <= $ratio * $ffmpeg_cpu"
[ -z "$missed" ] && [ -z "$idle_failed" ]
