#!/usr/bin/env bash
# The phone's page, through real headless Chromium on the loopback, against the real program under
# Xvfb with loud sound from a file and the lamps through the preloaded port stand-in (logging times):
#   - from a tap on the live button "Slow" to the port write that shows it, at refresh periods of
#     200 and 10 ms (median and worst);
#   - from that port write to the lamp it darkens shown dark on the page (median);
#   - the program's processor share at 200 ms with no phone and with ten phones (ten tabs, each
#     showing the lamps and the bars).
# Usage: bash bench/bench_web.sh [BUILD_DIR (build)] [TAPS (40)] [SECONDS (20)]
set -euo pipefail
SRC=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$SRC/build}" && pwd)
TAPS=${2:-40} MEASURE=${3:-20}
source "$SRC/tests/lib/common.sh"
source "$SRC/tests/lib/program.sh"
BIN="$BUILD/korvalen" SHIM="$BUILD/tests/port/libppdev_shim.so"
[ -x "$BIN" ] && [ -f "$SHIM" ] || fail "build first: $BIN and $SHIM are needed"
start_program_folder "$BIN"
T=$(realpath "$T")
mkdir -p "$T/run" && chmod 700 "$T/run"
# B1 follows bar 1 and B3 bar 2: group B byte 10 on loud sound, 2 while "Slow" masks B3.
head -c 40000000 /dev/zero | tr '\0' '\144' > "$T/loud.raw"
alsa_file_device "$T/asound.conf" "$T/loud.raw" paced
write_mode "$T/modes/fete.lum" 1:1 3:2
start_xvfb "$T/display"
start_sound_server "$T/run"
start_accessibility_bus
export XDG_RUNTIME_DIR="$T/run" KORVALEN_FAKE_PARPORT=/dev/korvalen-bench-web KORVALEN_FAKE_PARPORT_TIMES=1

for PERIOD in 200 10; do
    PORT=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    printf '[Options]\r\nTemps_timer=%s\r\nrepertoire=%s\r\nfichierLUM=fete.lum\r\n[Port]\r\nPeripherique=/dev/korvalen-bench-web\r\n[Web]\r\nActif=1\r\nPort=%s\r\n' \
        "$PERIOD" "$T/modes" "$PORT" > "$T/prog/Config.ini"
    rm -f "$T/prog/AppareilsWeb"
    : > "$T/port.log"
    (cd "$T" && exec env ALSA_CONFIG_PATH="$T/asound.conf" LD_PRELOAD="$SHIM" KORVALEN_FAKE_PARPORT_LOG="$T/port.log" \
        "$T/prog/korvalen") >>"$T/out.log" 2>&1 &
    APP=$!
    PIDS+=("$APP")
    wait_for 30 centred_window Korvalen >/dev/null || { cat "$T/out.log"; fail "no main window"; }
    read_pairing_address
    PHONES=1
    [ "$PERIOD" = 200 ] && PHONES=10
    /usr/bin/python3 "$SRC/bench/bench_web.py" "$ADDRESS" "$T/port.log" "$APP" "$PERIOD" "$TAPS" "$MEASURE" "$PHONES"
    kill "$APP"
    wait "$APP" 2>/dev/null || true
done
