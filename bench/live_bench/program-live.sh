#!/usr/bin/env bash
# A live broadcast from the real program, as a user runs it: started through a link against
# the emulator, the seeded unfinished live resumed (recording, and streaming to nginx), a clip
# added to the live page through its add dialog beside the tone microphone, the page shown for
# the whole run, all on the cores given. At the end it prints the frames the engine drew and
# lagged (libobs's own counters, from the program's log), the program's CPU per second, and
# how many distinct pictures per second nginx's copy of the stream holds. Judged by the live
# page's bound: at most 15 lagged frames in 300 (LIVE_BENCH_PROGRAM_LAGGED_PER_300 sets it).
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
# of each idle row.
set -u
bin=$(cd "${1:?bin folder}" && pwd)
cores=${2:-6,7}
seconds=${3:-180}
idle_seconds=${4:-60}
here=$(cd "$(dirname "$0")" && pwd)
skin=$here/../../skin
shots=${LIVE_SHOTS:-${TMPDIR:-/tmp}/program-live-shots}

. "$here/../../tests/fixtures/program-world.sh" program-live xdotool ffmpeg ffprobe taskset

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
clip=$work/clip.mp4
ffmpeg -v error -y -f lavfi -i "testsrc2=s=1440x900:r=30" -f lavfi -i "sine=f=440:r=44100" \
    -t 20 -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac "$clip" </dev/null \
    || fail "no clip"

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
sleep 3
shoot program-live-running

cpu0=$(cpu_of "$program")
t0=$(date +%s.%N)
sleep "$seconds"
cpu1=$(cpu_of "$program")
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
awk -v a="$cpu0" -v b="$cpu1" -v t0="$t0" -v t1="$t1" -v hz="$(getconf CLK_TCK)" \
    'BEGIN { printf "program cpu_per_s=%.2f over %.0f s\n", (b - a) / hz / (t1 - t0), t1 - t0 }'

copy=$(ls -t "$MEDIA_RTMP_RECORDS"/demo*.flv 2>/dev/null | head -n1)
[ -n "$copy" ] || fail "nginx holds no copy of the stream"
duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$copy")
frames=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$copy")
# A picture repeated by the engine (a lagged frame) decodes as (nearly) the one before it.
distinct=$(ffmpeg -v info -nostats -i "$copy" -map 0:v:0 -vf mpdecimate,showinfo -f null - 2>&1 | grep -c ' n: *[0-9]')
awk -v d="$duration" -v f="$frames" -v u="$distinct" -v s="$started" \
    'BEGIN { printf "nginx copy: %.1f s, %d frames (%.1f/s), %d distinct pictures (%.1f/s)\n", d, f, f / d, u, u / d }'
echo "pictures: $shots/program-live-running.png $shots/program-live-end.png"

per300=${LIVE_BENCH_PROGRAM_LAGGED_PER_300:-15}
if [ -z "$attempted" ] || [ -z "$lagged" ] || [ "$attempted" -eq 0 ]; then
    fail "the program's log holds no frame counters of the stream"
fi
if awk -v l="$lagged" -v a="$attempted" -v b="$per300" 'BEGIN { exit !(l * 300 <= b * a) }'; then
    echo "target lagged: $lagged of $attempted <= $per300 in 300: met"
    [ -z "$idle_failed" ] || exit 1
else
    echo "target lagged: $lagged of $attempted <= $per300 in 300: MISSED (LIVE_BENCH_PROGRAM_LAGGED_PER_300)"
    exit 1
fi
