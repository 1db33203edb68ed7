#!/usr/bin/env bash
# Runs live_bench and live_page_bench once for each render-path choice, on two cores and on
# all of them, and prints one table row per run: the engine's CPU, its multiple of ffmpeg's
# same encode measured in the same run, and the frames lost (lagged by the renderer, skipped
# for the encoder, dropped by the stream); for the page also its idle cost shown and hidden.
#
#   bench/live_bench/levers.sh <build dir> [two cores, default 6,7] [all cores, default 0-7]
#
# Each row ends with the machine's load (the 1-minute average) when the row started: other work
# on the machine shows in the figures even on cores of their own.
# Each row's spec is live_bench's --path (see ApplyPathSpec): "landed" is libobs's own way,
# "engine" what the engine chose for this renderer, "engine,x=0" that choice less one lever.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?build directory}
two=${2:-6,7}
all=${3:-0-7}
env=$here/../../tests/live/media-env.sh
log=$(mktemp -d /tmp/levers.XXXXXX)

engine_specs=(landed engine engine,frames=0 engine,backdrop=0 engine,threads=0 engine,nice=5
              engine,warm=0 engine,warmsrc=0 engine,gpuconv=0)
page_specs=(landed engine engine,preview=1 engine,plain=0 engine,shm=0 engine,pause=0
            engine,warm=0)

# The counters of one benchmark row: "key=value ..." of the line whose name matches.
counters() {  # file row-regex key...
    local line
    line=$(grep -E "^$2" "$1" | head -n1)
    shift 2
    local out=() key value
    for key in "$@"; do
        value=$(grep -oE "(^| )$key=[0-9.]+[kmu]?" <<<"$line" | head -n1 | cut -d= -f2)
        out+=("${value:--}")
    done
    echo "${out[*]}"
}

printf '%-22s %-5s | %-27s | %-33s | %-23s | %s\n' lever cores \
  "engine: cpu/s x_ffmpeg lag skip drop" "page live: cpu/s x_ffmpeg lag skip drop" \
  "idle: shown hidden meter" load
for cores in "$two" "$all"; do
    for spec in $(printf '%s\n' "${engine_specs[@]}" "${page_specs[@]}" | awk '!seen[$0]++'); do
        e="-" p="-" i="-"
        load=$(cut -d' ' -f1 /proc/loadavg)
        if printf '%s\n' "${engine_specs[@]}" | grep -qx -- "$spec"; then
            out=$log/engine-$cores-$spec.txt
            timeout 300 "$env" taskset -c "$cores" "$build/bin/live_bench" --path="$spec" \
                --benchmark_filter=EngineBroadcast >"$out" 2>&1
            e=$(counters "$out" BM_EngineBroadcast cpu_per_s x_ffmpeg lagged skipped stream_dropped)
        fi
        if printf '%s\n' "${page_specs[@]}" | grep -qx -- "$spec"; then
            out=$log/page-$cores-$spec.txt
            timeout 600 "$env" taskset -c "$cores" "$build/bin/live_page_bench" --path="$spec" \
                --benchmark_filter='PageIdle/shown:./clip:0|PageBroadcast/preview:1' >"$out" 2>&1
            p=$(counters "$out" BM_PageBroadcast/preview:1 cpu_per_s x_ffmpeg lagged skipped stream_dropped)
            i="$(counters "$out" BM_PageIdle/shown:1/clip:0 cpu_per_s) $(counters "$out" BM_PageIdle/shown:0/clip:0 cpu_per_s) $(counters "$out" BM_PageIdle/shown:1/clip:0 meter_changes)"
        fi
        printf '%-22s %-5s | %-27s | %-33s | %-23s | %s\n' "$spec" "$cores" "$e" "$p" "$i" "$load"
    done
done
echo "outputs in $log"
