#!/usr/bin/env bash
# The real program against a user platform that speaks https ("https://localhost:<port>/"),
# on a real X display, started through a link and through the address dialog and the login
# window: with the platform's certificate trusted (SSL_CERT_FILE) it logs in, every request
# to the platform goes over TLS, the school logo comes over TLS and the monitor page is shown
# with no box; with another certificate trusted nothing reaches the server, the user is told
# why, and the program lives on until the user or a signal ends it.
# Run inside tests/kit_qt/qt-env.sh.
#
#   https-platform-under-xvfb.sh <bin folder> <skin folder> <screenshot folder>
#
# Exit status 77: no display or tool to run this with.
set -u
bin=$1 skin=$2 shots=$3

. "$(dirname "$0")/../fixtures/program-world.sh" https-platform-under-xvfb xdotool openssl iconv

certs=$work/home/tls
make_certificates "$certs" served other
# The platform's resources, the school logo among them.
files=$work/files
mkdir -p "$files/res/Base/Product"
cp "$skin/msgbox/btn_close_normal.png" "$files/res/Base/Product/SchoolLogo.png" ||
    fail "no picture for the school logo"
start_emulator --files "$files" --tls-port 0 --tls-cert "$certs/served.crt" \
    --tls-key "$certs/served.key"
[ -n "$tls_port" ] || fail "the emulator has no TLS listener"
platform="https://localhost:$tls_port"
printf '[Setting]\nProductAccessToken=5f0c2a9e7b1d4e63a8c9f2b04d6e1a37\n' >"$PELIMOR_HOME/BasicSet.ini"
mkdir -p "$work/cwd"
cd "$work/cwd" || fail "no working folder"

logs() { cat "$PELIMOR_HOME"/logs/*/*.log 2>/dev/null | iconv -f GBK -t UTF-8; }
# A machine that has never logged in: no stored addresses, the component registered anew.
fresh_machine() {
    rm -rf "$PELIMOR_REGISTRY" "$PELIMOR_HOME/cache" "$PELIMOR_HOME/Login.ini"
    mkdir -p "$PELIMOR_REGISTRY"
    "$bin/pelimor-regsvr" "$bin/libsilentauth.so" >>"$work/regsvr.log" 2>&1 ||
        fail "registering the login component failed"
    control "action=reset" || fail "the emulator did not reset"
}
# A copy on a machine that has never logged in, trusting one certificate; $program is its pid.
start_copy() {  # round, trusted certificate's stem, argument ...
    local round=$1 trusted=$2
    shift 2
    fresh_machine
    SSL_CERT_FILE=$certs/$trusted.crt "$bin/pelimor" "$@" >"$work/$round.log" 2>&1 &
    program=$!
    pids+=($program)
}
link_start() { start_copy "$1" "$2" "pelimor://tk-admin-0001\$$platform/"; }
# Through the address dialog: the https platform typed, then Return; $addr is the dialog.
dialog_start() {  # round, trusted certificate's stem
    start_copy "$1" "$2"
    addr=$(find_class '^InputQBBaseAddrWndUI$' 60) || fail "$1: no address dialog"
    wait_for drawn "$addr" || fail "$1: the address dialog was not drawn"
    type_into "$addr" 250 105 "$platform" || fail "$1: typing the address failed"
    xdotool key Return
}
type_into() {  # window, x, y, text
    xdotool mousemove --window "$1" "$2" "$3" click 1 || return 1
    wait_for has_keyboard "$1" || return 1
    xdotool type --delay 15 "$4"
}
logo_fetched() { [ -s "$PELIMOR_HOME/cache/SchoolLogo.png" ]; }

# Every request to the platform itself came through the TLS listener, and there were some.
platform_over_tls() {  # round
    local path
    for path in /Base/WS/Service_Basic.asmx /UserMgr/Login/Api/Login.ashx; do
        [ "$(requests_to "$path" tls)" -gt 0 ] || fail "$1: no request to $path over TLS"
        [ "$(requests_to "$path" plain)" = 0 ] || fail "$1: a request to $path went in plain text"
    done
}
# The frame, the declined offer to resume the seeded live, then the monitor page, no box.
monitor_shown() {  # round
    find_class '^CMainFrameWnd$' 60 >/dev/null || fail "$1: the main frame did not appear"
    answer_box "$1-resume-offer" 583 697
    wait_for live_ended || fail "$1: the declined live was not ended on the server"
    open_monitor
    wait_for list_asked || fail "$1: the monitor page did not ask for its broadcast list"
    wait_for header_settled || fail "$1: the monitor page did not settle"
    windows_of_class '^MyMessageBoxWnd$' >/dev/null && fail "$1: a message box came with the page"
    shoot "https-platform-$1-monitor"
}

# 1. Through a link to the https platform, its certificate trusted.
link_start link-trusted served
monitor_shown link-trusted
platform_over_tls link-trusted
end_program $program link-trusted
echo "https-platform-under-xvfb: link, trusted: logged in over https, the monitor page shown"

# 2. Through the address dialog and the login window, trusted; the school logo over TLS.
dialog_start window-trusted served
login=$(find_window '^登录Pelimor$' 60) || fail "window-trusted: the login window did not appear"
wait_for drawn "$login" || fail "window-trusted: the login window was not drawn"
wait_for logo_fetched || fail "window-trusted: the school logo was not fetched"
[ "$(requests_to /res/Base/Product/SchoolLogo.png tls)" -gt 0 ] ||
    fail "window-trusted: the school logo did not come over TLS"
type_into "$login" 220 216 admin || fail "window-trusted: typing the account failed"
type_into "$login" 220 282 'Admin@123' || fail "window-trusted: typing the password failed"
xdotool key Return
monitor_shown window-trusted
platform_over_tls window-trusted
grep -rqE "\"BasicAddr\" *: *\"$platform/\"" "$PELIMOR_REGISTRY" ||
    fail "window-trusted: the https platform address was not stored"
end_program $program window-trusted
echo "https-platform-under-xvfb: login window, trusted: logo and login over https, monitor shown"

# 3. Through a link, another certificate trusted: a box says why, nothing reached the server.
link_start link-untrusted other
find_class '^MyMessageBoxWnd$' 60 >/dev/null || fail "link-untrusted: no message box"
gone $program && fail "link-untrusted: the program ended"
logs | grep -q "告知用户：无法获取广播服务器地址：云平台的证书未被信任" ||
    fail "link-untrusted: the box does not name the certificate"
[ "$(requests_to /)" = 0 ] || fail "link-untrusted: a request reached the server"
expect_box https-platform-link-untrusted-box
wait_for gone $program || fail "link-untrusted: the program did not end after the box"
wait $program
status=$?
[ $status = 255 ] || fail "link-untrusted: the program ended with $status, not as a failed start"
pids=("${pids[@]:0:1}")
echo "https-platform-under-xvfb: link, untrusted: refused, the user told, nothing sent"

# 4. Through the address dialog, another certificate trusted: its tip says why and the dialog
#    stays for another address; nothing reached the server.
dialog_start window-untrusted other
tip_told() { logs | grep -q "获取广播服务器地址失败（该地址的证书未被信任，无法建立安全连接"; }
wait_for tip_told || fail "window-untrusted: the dialog did not name the certificate"
windows_of_class '^InputQBBaseAddrWndUI$' | grep -qx "$addr" ||
    fail "window-untrusted: the address dialog went away"
gone $program && fail "window-untrusted: the program ended"
shoot https-platform-window-untrusted-tip
[ "$(requests_to /)" = 0 ] || fail "window-untrusted: a request reached the server"
end_program $program window-untrusted
echo "https-platform-under-xvfb: login window, untrusted: the dialog's tip named the certificate"
exit 0
