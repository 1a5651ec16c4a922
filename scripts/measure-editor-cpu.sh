#!/bin/sh
# The Standalone's message thread: its share of one core while the window is
# open and nothing is touched, on a virtual display.
#
# usage: scripts/measure-editor-cpu.sh <Standalone binary> <W>x<H> <rest|playing> [seconds]
#
#   rest     no audio device (on a machine without a sound card): the engine
#            never runs, so nothing on the window moves (what a host's
#            stopped transport shows)
#   playing  a null ALSA device: the Standalone has no transport and always
#            plays, so the progress bars move (the meters stay at silence, as
#            the null device records silence). The null device does not pace
#            the audio thread, which then takes a whole core: only the message
#            thread's figure means anything.
#
# Needs xvfb-run, xwininfo (x11-utils) and python3 (to resize the window).
set -eu
[ $# -ge 3 ] || { echo "usage: $0 <Standalone binary> <W>x<H> <rest|playing> [seconds]" >&2; exit 2; }
app=$1 size=$2 mode=$3 seconds=${4:-20}
case $size in
    *x*) width=${size%x*} height=${size#*x} ;;
    *) echo "size must be <W>x<H>, not $size" >&2; exit 2 ;;
esac
case $mode in rest|playing) ;; *) echo "mode must be rest or playing, not $mode" >&2; exit 2 ;; esac
[ -x "$app" ] || { echo "no Standalone at $app" >&2; exit 2; }
if [ -z "${MEASURE_ON_DISPLAY:-}" ]; then
    MEASURE_ON_DISPLAY=1 exec xvfb-run -a -s "-screen 0 2048x1536x24" "$0" "$@"
fi

# A home of its own: the ALSA set-up for the mode, and a settings file that
# neither reads nor changes the user's.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
if [ "$mode" = playing ]; then
    printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$home/.asoundrc"
else
    printf 'pcm.!default { type plug slave.pcm "nothing-here" }\n' >"$home/.asoundrc"
fi

measure() {
    HOME=$home "$app" >/dev/null 2>&1 &
    pid=$!
    sleep 4
    window=$(xwininfo -root -tree | awk '/"Tamborel"/ { print $1; exit }')
    [ -n "$window" ] || { kill "$pid"; echo "the Standalone's window did not appear" >&2; exit 1; }
    python3 - "$window" "$width" "$height" <<'EOF'
import ctypes, sys
x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
display = ctypes.c_void_p(x11.XOpenDisplay(None))
x11.XResizeWindow(display, ctypes.c_ulong(int(sys.argv[1], 16)), int(sys.argv[2]), int(sys.argv[3]))
x11.XFlush(display)
EOF
    sleep 3 # let it lay out and settle at the new size
    ticks() { awk '{ print $14 + $15 }' "/proc/$pid/task/$pid/stat"; }
    before=$(ticks)
    sleep "$seconds"
    after=$(ticks)
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "$before $after $(getconf CLK_TCK) $seconds" |
        awk -v size="$size" -v mode="$mode" '{ printf "%s %s: message thread %.2f %% of one core\n", size, mode, 100 * ($2 - $1) / $3 / $4 }'
}

measure
