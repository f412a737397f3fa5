#!/usr/bin/env bash
# The phone's page in a real headless Chromium against the real program under Xvfb: paired by the
# address of the QR code (read from the window "Télécommande" as a screen reader reads it), a live
# button held down and released, the run started and stopped, a mode chosen, the lamps on the page
# after the port writes, and the connection lost and regained across a restart of the program.
# Usage: run_web.sh KORVALEN SHIM [SCREENSHOT.png]
set -euo pipefail
BIN=$1 SHIM=$2 SHOT=${3:-}
source "$(dirname "$0")/../lib/common.sh"
source "$(dirname "$0")/../lib/program.sh"
start_program_folder "$BIN"
T=$(realpath "$T")
mkdir -p "$T/run" && chmod 700 "$T/run"

# All ten levels at 100. "fete": B1 follows bar 1, B3 bar 2 (group B byte 2 + 8 = 10; "Slow"
# masks B3, leaving 2). "calme": B1 alone (2).
head -c 4000000 /dev/zero | tr '\0' '\144' > "$T/loud.raw"
alsa_file_device "$T/asound.conf" "$T/loud.raw"
write_mode "$T/modes/fete.lum" 1:1 3:2
write_mode "$T/modes/calme.lum" 1:1
PORT=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
printf '[Options]\r\nrepertoire=%s\r\nfichierLUM=fete.lum\r\n[Port]\r\nPeripherique=/dev/korvalen-web-port\r\n[Web]\r\nActif=1\r\nPort=%s\r\n' \
    "$T/modes" "$PORT" > "$T/prog/Config.ini"

start_xvfb "$T/display"
start_accessibility_bus
export XDG_RUNTIME_DIR="$T/run" KORVALEN_FAKE_PARPORT=/dev/korvalen-web-port KORVALEN_FAKE_PARPORT_LOG="$T/port.log"
touch "$T/port.log"

# The program, restarted by the browser's script through this file to cut the connection.
cat > "$T/start.sh" <<EOF2
#!/usr/bin/env bash
cd "$T" && exec env ALSA_CONFIG_PATH="$T/asound.conf" LD_PRELOAD="$SHIM" "$T/prog/korvalen" >>"$T/out.log" 2>&1
EOF2
chmod +x "$T/start.sh"
"$T/start.sh" &
echo $! > "$T/app.pid"
PIDS+=("$(cat "$T/app.pid")")
wait_for 30 centred_window Korvalen >/dev/null || { cat "$T/out.log"; fail "no main window"; }

read_pairing_address
echo "pairing address read from the window: ${ADDRESS%%\?*}?s=…"

# Ended here, restarted by the script: the pid file tells the exit handler which one runs.
trap 'kill "$(cat "$T/app.pid")" 2>/dev/null || true; for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$T"' EXIT
/usr/bin/python3 "$(dirname "$0")/web_chromium.py" "$ADDRESS" "$T/port.log" "$T/app.pid" "$T/start.sh" "$SHOT" ||
    { tail -n 20 "$T/out.log"; fail "the page in Chromium"; }
echo "web: ok"
