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
#
# Each row ends with how the benchmarks judged their figures ("met", or the targets missed).
# A row without a lever is there to compare; the script exits 1 when the engine's own choice
# ("engine") misses a target on either set of cores, or when a run gave no figures.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?build directory}
two=${2:-6,7}
all=${3:-0-7}
env=$here/../../tests/live/media-env.sh
log=$(mktemp -d /tmp/levers.XXXXXX)

engine_specs=(landed engine engine,frames=0 engine,backdrop=0 engine,threads=0 engine,nice=5
              engine,warm=0 engine,warmsrc=0 engine,gpuconv=0 engine,feed=0)
page_specs=(landed engine engine,preview=1 engine,plain=0 engine,shm=0 engine,pause=0
            engine,warm=0 engine,cpupreview=0)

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

# How a run judged its figures: "met", "missed <n>: <names>", or "no figures (status s)".
verdict() {  # file status
    local summary names
    summary=$(grep -E '^LIVE_BENCH: [0-9]+ of [0-9]+ targets missed' "$1" | tail -n1)
    if [ -z "$summary" ]; then
        echo "no figures (status $2)"
        return
    fi
    [ "$2" = 0 ] && { echo met; return; }
    # A figure that could not be measured (the engine did not start, ffmpeg failed).
    names=$(grep -E '^target .* MISSED \(' "$1" | sed -E 's/^target +//; s/ +MISSED \(/ (/' | paste -sd, -)
    if [ -n "$names" ]; then
        echo "no figures: $names"
        return
    fi
    names=$(grep -E '^target .*MISSED' "$1" | sed -E 's/^target +//; s/ +([0-9.]+ (<=|>=)|MISSED).*//' | paste -sd, -)
    summary=${summary#LIVE_BENCH: }
    echo "missed ${summary% targets missed}: $names"
}

failed=0
note() {  # spec cores bench verdict
    case $4 in
        met) ;;
        "no figures"*) failed=1; echo "$1 on $2, $3: $4" >>"$log/failures" ;;
        *) if [ "$1" = engine ]; then failed=1; echo "$1 on $2, $3: $4" >>"$log/failures"; fi ;;
    esac
}

printf '%-22s %-5s | %-27s | %-33s | %-23s | %-5s | %s\n' lever cores \
  "engine: cpu/s x_ffmpeg lag skip drop" "page live: cpu/s x_ffmpeg lag skip drop" \
  "idle: shown hidden meter" load targets
for cores in "$two" "$all"; do
    for spec in $(printf '%s\n' "${engine_specs[@]}" "${page_specs[@]}" | awk '!seen[$0]++'); do
        e="-" p="-" i="-" judged=()
        load=$(cut -d' ' -f1 /proc/loadavg)
        if printf '%s\n' "${engine_specs[@]}" | grep -qx -- "$spec"; then
            out=$log/engine-$cores-$spec.txt
            timeout 300 "$env" taskset -c "$cores" "$build/bin/live_bench" --path="$spec" \
                --benchmark_filter=EngineBroadcast >"$out" 2>&1
            status=$?
            e=$(counters "$out" BM_EngineBroadcast cpu_per_s x_ffmpeg lagged skipped stream_dropped)
            v=$(verdict "$out" "$status")
            note "$spec" "$cores" live_bench "$v"
            [ "$v" = met ] || judged+=("engine $v")
        fi
        if printf '%s\n' "${page_specs[@]}" | grep -qx -- "$spec"; then
            out=$log/page-$cores-$spec.txt
            timeout 600 "$env" taskset -c "$cores" "$build/bin/live_page_bench" --path="$spec" \
                --benchmark_filter='PageIdle/shown:./clip:0|PageBroadcast/preview:1' >"$out" 2>&1
            status=$?
            v=$(verdict "$out" "$status")
            note "$spec" "$cores" live_page_bench "$v"
            [ "$v" = met ] || judged+=("page $v")
            p=$(counters "$out" BM_PageBroadcast/preview:1 cpu_per_s x_ffmpeg lagged skipped stream_dropped)
            i="$(counters "$out" BM_PageIdle/shown:1/clip:0 cpu_per_s) $(counters "$out" BM_PageIdle/shown:0/clip:0 cpu_per_s) $(counters "$out" BM_PageIdle/shown:1/clip:0 meter_changes)"
        fi
        [ ${#judged[@]} -eq 0 ] && judged=(met)
        printf '%-22s %-5s | %-27s | %-33s | %-23s | %-5s | %s\n' "$spec" "$cores" "$e" "$p" "$i" \
            "$load" "$(IFS=';'; echo "${judged[*]}")"
    done
done
echo "outputs in $log"
if [ "$failed" != 0 ]; then
    echo "FAILED:"
    cat "$log/failures"
    exit 1
fi
echo "the engine's own choice met its targets on $two and on $all"
