# The helpers of the scripts that start the program and what it needs (scripts/run-demo and
# tests/fixtures/program-world.sh, tests/monkey/monkey-world.sh): stopping what they started,
# finding the program's windows by their X role, starting the streaming server (nginx with
# RTMP), the emulator's seed with its address and the users' photos. Functions only: sourcing
# it starts and changes nothing. The script appends the pids it starts to `pids`.

# Asks first, forces after the given seconds.
stop_pid() {  # pid [seconds, 3 unless given]
    kill "$1" 2>/dev/null
    for _ in $(seq $((${2:-3} * 10))); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}
# Everything in `pids`, the newest first.
stop_all() {  # [seconds each may take before it is forced]
    local i
    for ((i=${#pids[@]}-1; i>=0; i--)); do stop_pid "${pids[$i]}" "$@"; done
}

# Shown windows whose X role (the kit's window class) matches, in the order xdotool lists them.
# Titles are the user's ("Pelimor", a dialog's heading); the role names a window for look-ups.
windows_of_class() {  # class regex [pid]; false when none is shown
    local id role none=1
    # Top-level windows only: the program's own, or in a window manager's frame.
    for id in $(xdotool search --all --onlyvisible --maxdepth 2 ${2:+--pid "$2"} --name '' 2>/dev/null); do
        role=$(xprop -id "$id" WM_WINDOW_ROLE 2>/dev/null)
        [[ $role =~ \"(.*)\" ]] && [[ ${BASH_REMATCH[1]} =~ $1 ]] && { echo "$id"; none=0; }
    done
    return $none
}
# The newest shown window of that class; false when none is shown.
newest_of_class() {  # class regex
    local found
    found=$(windows_of_class "$1" | tail -n1)
    [ -n "$found" ] && echo "$found"
}
find_class() {  # class regex, seconds: the newest shown window of that class
    local end=$((SECONDS + $2))
    while [ $SECONDS -lt $end ]; do
        newest_of_class "$1" && return 0
        sleep 0.2
    done
    return 1
}

# nginx with the RTMP module as the streaming server, on a free port of 127.0.0.1 ($rtmp_port;
# $rtmp_url is its live application), keeping what it receives in <folder>/rtmp-records and
# its logs in <folder>/nginx/logs. False, with the reason on stderr, when it cannot start.
start_streaming_server() {  # folder
    command -v nginx >/dev/null && [ -e /usr/lib/nginx/modules/ngx_rtmp_module.so ] ||
        { echo "nginx with the RTMP module is missing" >&2; return 1; }
    rtmp_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])') ||
        return 1
    rtmp_url=rtmp://127.0.0.1:$rtmp_port/live
    mkdir -p "$1/nginx/logs" "$1/rtmp-records"
    cat >"$1/nginx/nginx.conf" <<CONF
load_module /usr/lib/nginx/modules/ngx_rtmp_module.so;
daemon off;
master_process off;
pid $1/nginx/nginx.pid;
error_log $1/nginx/logs/error.log info;
events { worker_connections 64; }
rtmp {
  server {
    listen 127.0.0.1:$rtmp_port;
    application live { live on; record all; record_path $1/rtmp-records; }
  }
}
CONF
    nginx -p "$1/nginx" -c "$1/nginx/nginx.conf" >"$1/nginx/logs/out.log" 2>&1 &
    pids+=($!)
    local _
    for _ in $(seq 100); do (exec 3<>"/dev/tcp/127.0.0.1/$rtmp_port") 2>/dev/null && return 0; sleep 0.05; done
    (exec 3<>"/dev/tcp/127.0.0.1/$rtmp_port") 2>/dev/null && return 0
    echo "nginx did not start" >&2
    cat "$1/nginx/logs/"* >&2
    return 1
}

# The emulator's seed files into the folder, with the streaming server's address as the
# broadcast server's; false when no file names it then.
seed_with_stream() {  # source folder, destination folder, rtmp address
    mkdir -p "$2"
    python3 - "$1" "$2" "$3" <<'PY' || return 1
import json, os, sys
src, dst, addr = sys.argv[1:]
for name in sorted(os.listdir(src)):
    if not name.endswith(".json"): continue
    data = json.load(open(os.path.join(src, name), encoding="utf-8"))
    settings = data.get("broadcast", {}).get("settings")
    if isinstance(settings, dict) and "smsaddr" in settings: settings["smsaddr"] = addr
    json.dump(data, open(os.path.join(dst, name), "w", encoding="utf-8"), ensure_ascii=False)
PY
    grep -qF "$3" "$2"/*.json || { echo "the seed names no streaming server" >&2; return 1; }
}

# The seed's users' photos, as the emulator serves them from its files folder (res/photo/).
make_user_photos() {  # the emulator's files folder
    mkdir -p "$1/res/photo"
    python3 - "$1/res/photo" <<'PY'
import os, struct, sys, zlib
def png(w, h, rgb):
    raw = b"".join(b"\0" + b"".join(bytes(rgb(x, y)) for x in range(w)) for y in range(h))
    chunk = lambda t, d: struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")
def face(x, y):
    cx, cy = x - 32, y - 32
    if cx * cx + (cy + 6) ** 2 < 14 ** 2: return (246, 214, 180)
    if cx * cx + (cy - 30) ** 2 < 26 ** 2: return (58, 116, 200)
    return (220, 230, 245)
for name in ("admin", "zhangmin", "liqiang", "wangfang", "chenxiao", "chenjian"):
    open(os.path.join(sys.argv[1], name + ".png"), "wb").write(png(64, 64, face))
PY
}
