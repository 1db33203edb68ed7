#!/usr/bin/env bash
# Runs a program of the media engine in a closed world: its own network namespace with only
# "lo" up, an X server (Xvfb), a PulseAudio with a null sink playing a tone and a tone source
# as the microphone, and nginx with the RTMP module recording every stream, all on 127.0.0.1.
# Everything started here is stopped by its own pid when the script ends. Each start is
# waited for up to a minute: only a broken world takes that long, a busy machine a little
# longer than a quiet one.
#
#   media-env.sh <program> [arguments...]
#
# The program finds the world through MEDIA_RTMP_URL (rtmp://127.0.0.1:<port>/live),
# MEDIA_RTMP_RECORDS (nginx's recordings), MEDIA_NGINX_CTL (start|stop of nginx), MEDIA_MIC
# (the tone source's name), MEDIA_XVFB_PID (the X server, whose CPU the preview costs) and
# the usual DISPLAY and PULSE_SERVER.
# Exit status 77: the world cannot be made here (no network namespace).
set -euo pipefail

if [ "${MEDIA_ENV_INNER:-}" != 1 ]; then
  export MEDIA_ENV_INNER=1
  if unshare -n true 2>/dev/null; then
    exec unshare -n "$0" "$@"
  elif unshare -rn true 2>/dev/null; then
    exec unshare -rn "$0" "$@"
  fi
  echo "media-env: no network namespace can be made here" >&2
  exit 77
fi

ip link set lo up

world=$(mktemp -d /tmp/media-env.XXXXXX)
pids=()
cleanup() {
  local status=$?
  "$world/nginx-ctl" stop 2>/dev/null || true
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$world"
  exit $status
}
trap cleanup EXIT
trap 'exit 143' TERM INT

# --- X server: it picks a free display itself and tells its number.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$world/display" \
  >"$world/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 1200); do
  [ -s "$world/display" ] && break
  sleep 0.05
done
[ -s "$world/display" ] || { echo "media-env: Xvfb did not start" >&2; cat "$world/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$world/display")"

# --- PulseAudio: a private daemon with a null sink (its monitor is the computer's audio)
# with a 440 Hz tone played into it, and a 1000 Hz tone as the microphone. module-sine-source
# hands its tone out in 2-second blocks, which a capture sees as gaps; the microphone is a
# remapped monitor of a second null sink with the tone on it, which follows the latency the
# capture asks for, as a sound card does.
mkdir -p "$world/pulse" "$world/home"
export XDG_RUNTIME_DIR="$world/pulse" HOME="$world/home"
export PULSE_SERVER="unix:$world/pulse/native"
export MEDIA_MIC=pelimor_mic
cat >"$world/pulse.pa" <<EOF
load-module module-native-protocol-unix auth-anonymous=1 socket=$world/pulse/native
load-module module-null-sink sink_name=pelimor_speakers rate=44100
load-module module-sine sink=pelimor_speakers frequency=440
load-module module-null-sink sink_name=pelimor_mic_feed rate=44100 channels=1
load-module module-sine sink=pelimor_mic_feed frequency=1000
load-module module-remap-source master=pelimor_mic_feed.monitor source_name=$MEDIA_MIC channels=1
set-default-sink pelimor_speakers
set-default-source $MEDIA_MIC
EOF
pulseaudio -n --daemonize=no --exit-idle-time=-1 --system=false --disallow-exit \
  --use-pid-file=no -F "$world/pulse.pa" >"$world/pulse.log" 2>&1 &
pids+=($!)
for _ in $(seq 1200); do
  pactl info >/dev/null 2>&1 && break
  sleep 0.05
done
pactl info >/dev/null 2>&1 || { echo "media-env: PulseAudio did not start" >&2; cat "$world/pulse.log" >&2; exit 1; }
# The tone is a sine of amplitude 1/2 (-9 dBFS RMS); the microphone is meant to read -18 dBFS.
pactl set-source-volume "$MEDIA_MIC" "${MEDIA_MIC_VOLUME:-46396}"

# --- nginx with the RTMP module, recording every stream of "live".
mkdir -p "$world/nginx/logs" "$world/records"
port=1935
cat >"$world/nginx/nginx.conf" <<EOF
load_module /usr/lib/nginx/modules/ngx_rtmp_module.so;
daemon off;
master_process off;
pid $world/nginx/nginx.pid;
error_log $world/nginx/logs/error.log info;
events { worker_connections 64; }
rtmp {
  server {
    listen 127.0.0.1:$port;
    application live {
      live on;
      record all;
      record_path $world/records;
    }
  }
}
EOF
cat >"$world/nginx-ctl" <<EOF
#!/usr/bin/env bash
# start: runs nginx in the background and waits for its port; stop: ends it by its pid.
case "\$1" in
  start)
    nginx -p "$world/nginx" -c "$world/nginx/nginx.conf" >>"$world/nginx/logs/out.log" 2>&1 &
    echo \$! >"$world/nginx/run.pid"
    for _ in \$(seq 1200); do
      (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null && exit 0
      sleep 0.05
    done
    exit 1 ;;
  stop)
    [ -s "$world/nginx/run.pid" ] || exit 0
    pid=\$(cat "$world/nginx/run.pid")
    kill "\$pid" 2>/dev/null || true
    while kill -0 "\$pid" 2>/dev/null; do sleep 0.05; done
    rm -f "$world/nginx/run.pid" ;;
esac
EOF
chmod +x "$world/nginx-ctl"
"$world/nginx-ctl" start || { echo "media-env: nginx did not start" >&2; cat "$world/nginx/logs/"* >&2; exit 1; }
export MEDIA_NGINX_CTL="$world/nginx-ctl"
export MEDIA_RTMP_URL="rtmp://127.0.0.1:$port/live"
export MEDIA_RTMP_RECORDS="$world/records"
export MEDIA_WORLD="$world"
export MEDIA_XVFB_PID="${pids[0]}"

"$@" &
pids+=($!)
status=0
wait $! || status=$?
exit $status
