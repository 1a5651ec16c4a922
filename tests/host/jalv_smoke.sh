#!/bin/sh
# Loads the LV2 bundle in jalv against a JACK server with the dummy backend
# (no sound card needed), checks that the plug-in's ports appear and that it
# keeps running, then stops jalv and the server cleanly.
# usage: jalv_smoke.sh <bundle.lv2> <plugin URI>
set -u
bundle=$1 uri=$2

for tool in jackd jalv jack_lsp jack_wait jack_rec; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (packages jackd2, jalv)"; exit 1; }
done
[ -d "$bundle" ] || { echo "no LV2 bundle at $bundle"; exit 1; }

# A server of our own, so parallel runs and a user's JACK never meet.
export JACK_DEFAULT_SERVER="tamborel-smoke-$$"
export JACK_NO_AUDIO_RESERVATION=1
export JACK_NO_START_SERVER=1
work=$(mktemp -d)
jackd_pid= jalv_pid=

cleanup() {
    exec 3>&- 2>/dev/null
    [ -n "$jalv_pid" ] && kill "$jalv_pid" 2>/dev/null && wait "$jalv_pid" 2>/dev/null
    [ -n "$jackd_pid" ] && kill "$jackd_pid" 2>/dev/null && wait "$jackd_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP PIPE
fail() { echo "FAIL: $*"; echo "--- jackd:"; cat "$work/jackd.log"; echo "--- jalv:"; cat "$work/jalv.log" 2>/dev/null; exit 1; }

jackd --no-realtime -d dummy -r 48000 -p 512 >"$work/jackd.log" 2>&1 &
jackd_pid=$!
jack_wait -w -t 10 >/dev/null 2>&1 || fail "the JACK server did not start"

# jalv reads commands from stdin and stops at its end: a FIFO held open here keeps it running.
mkfifo "$work/stdin"
LV2_PATH=$(dirname "$bundle") jalv -n tamborel-smoke "$uri" <"$work/stdin" >"$work/jalv.log" 2>&1 &
jalv_pid=$!
exec 3>"$work/stdin"

# Runs the command until it succeeds, a tenth of a second apart; fails once
# the seconds given have passed, or jalv has ended.
within() {
    seconds=$1
    shift
    end=$(($(date +%s) + seconds))
    until "$@"; do
        kill -0 "$jalv_pid" 2>/dev/null || return 1
        [ "$(date +%s)" -lt "$end" ] || return 1
        sleep 0.1
    done
}

ports=
registered() {
    ports=$(jack_lsp 2>/dev/null | grep '^tamborel-smoke:' || true)
    [ "$(printf '%s\n' "$ports" | grep -c .)" -ge 4 ]
}
within 30 registered || fail "jalv did not register the plug-in's audio ports"

# A second of the plug-in's output, as the server hands it on block by
# block (the dummy backend keeps time as a sound card does): the plug-in ran
# those blocks, and must still be alive after them.
recorded_frames=48000
timeout 30 jack_rec -f "$work/out.wav" -d 1 -b 16 tamborel-smoke:audio_out_1 tamborel-smoke:audio_out_2 >"$work/rec.log" 2>&1 ||
    fail "could not record the plug-in's output: $(cat "$work/rec.log")"
# 16-bit stereo after a 44-byte header.
[ "$(wc -c <"$work/out.wav")" -ge $((44 + recorded_frames * 4)) ] || fail "the recording of the plug-in's output is short"
kill -0 "$jalv_pid" 2>/dev/null || fail "jalv exited while running the plug-in"
jack_lsp >/dev/null 2>&1 || fail "the JACK server died"

kill -INT "$jalv_pid"
status=0
wait "$jalv_pid" || status=$?
jalv_pid=
[ "$status" -le 1 ] || [ "$status" -eq 130 ] || fail "jalv ended with status $status"
if grep -Eqi "segmentation|assert|abort" "$work/jalv.log"; then fail "jalv reported a crash"; fi

echo "jalv ran $uri with ports:"
printf '%s\n' "$ports"
