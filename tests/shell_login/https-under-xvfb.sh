#!/usr/bin/env bash
# The real program against a broadcast server that speaks https, as the platform names it
# ("https://localhost:<port>/"), on a real X display: with the server's certificate trusted
# (SSL_CERT_FILE) the monitor page reads its lists over TLS; with another certificate trusted
# the server is refused at the handshake, the monitor page says so and the program runs on.
# Run inside tests/kit_qt/qt-env.sh.
#
#   https-under-xvfb.sh <bin folder> <skin folder> <screenshot folder>
#
# Exit status 77: no display or tool to run this with.
set -u
bin=$1 skin=$2 shots=$3

. "$(dirname "$0")/../fixtures/program-world.sh" https-under-xvfb xdotool openssl iconv

# Certificates made for this run only, in its home: the one the server shows, and another.
certs=$work/home/tls
make_certificates "$certs" served other
start_emulator --tls-port 0 --tls-cert "$certs/served.crt" --tls-key "$certs/served.key"
[ -n "$tls_port" ] || fail "the emulator has no TLS listener"
mkdir -p "$work/cwd"
cd "$work/cwd" || fail "no working folder"
link="pelimor://tk-admin-0001\$127.0.0.1:$port"

broadcast_requests() { requests_to /api/broadcast/; }
error_log() { cat "$PELIMOR_HOME"/logs/*/error.log 2>/dev/null | iconv -f GBK -t UTF-8; }

# Trusted: the frame; the offer to resume the seeded live, declined and ended on the server;
# then the monitor page's broadcast list, all over TLS, with no word of a failure.
SSL_CERT_FILE=$certs/served.crt "$bin/pelimor" "$link" >"$work/trusted.log" 2>&1 &
program=$!
pids+=($program)
find_class '^CMainFrameWnd$' 60 >/dev/null || fail "trusted: the main frame did not appear"
answer_box https-trusted-resume-offer 583 697
wait_for live_ended || fail "trusted: the declined live was not ended on the server"
open_monitor
wait_for list_asked || fail "trusted: the monitor page did not ask for its broadcast list"
wait_for header_settled || fail "trusted: the monitor page did not settle"
windows_of_class '^MyMessageBoxWnd$' >/dev/null && fail "trusted: a message box came with the page"
shoot https-trusted-monitor
grep -q "certificate verify failed" "$work/trusted.log" && fail "trusted: a handshake was refused"
end_program $program trusted
echo "https-under-xvfb: trusted certificate: the monitor page was served over https"

# Not trusted: nothing reaches the broadcast server; the program tells the user and lives on.
control "action=reset" || fail "the emulator did not reset"
# The frame turns to the live page by itself once it is up; a click on the monitor's tab
# before that lands on the tab already chosen, so the click waits for the live page's engine.
engine_starts() { cat "$PELIMOR_HOME"/logs/*/normal.log 2>/dev/null | grep -c "createDefaultSource success"; }
started_before=$(engine_starts)
live_page_up() { [ "$(engine_starts)" -gt "$started_before" ]; }
SSL_CERT_FILE=$certs/other.crt "$bin/pelimor" "$link" >"$work/untrusted.log" 2>&1 &
program=$!
pids+=($program)
frame=$(find_class '^CMainFrameWnd$' 60) || fail "untrusted: the main frame did not appear"
wait_for drawn "$frame" || fail "untrusted: the frame was not drawn"
wait_for live_page_up || fail "untrusted: the frame did not turn to the live page"
# Its page is made and shown after that line: a click that came first is made again, as a
# user would; a box that never comes still fails below.
box_shown() { windows_of_class '^MyMessageBoxWnd$' >/dev/null; }
for try in 1 2 3; do
    open_monitor
    end=$((SECONDS + 15))
    until box_shown || [ $SECONDS -ge $end ]; do sleep 0.2; done
    box_shown && break
done
expect_box https-untrusted-box
grep -q "handshake: certificate verify failed" "$work/untrusted.log" ||
    fail "untrusted: the certificate was not refused at the handshake"
[ "$(broadcast_requests)" = 0 ] || fail "untrusted: a request reached the broadcast server"
error_log | grep -q "域名解析失败" && fail "untrusted: the host name was resolved"
gone $program && fail "untrusted: the program ended"
end_program $program untrusted
echo "https-under-xvfb: untrusted certificate: refused at the handshake, the user told"
exit 0
