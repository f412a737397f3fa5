#!/usr/bin/env bash
# The real program with no window and no display: `korvalen --headless` lights the lamps of the mode
# in Config.ini from the sound of an ALSA file device paced by a private sound server, obeys a tablet's OSC press, and ends on
# SIGTERM within a second, the lamps as "Arret" leaves them and Config.ini untouched.
# Usage: run_headless.sh KORVALEN SHIM
set -euo pipefail
BIN=$1 SHIM=$2
source "$(dirname "$0")/../lib/common.sh"
source "$(dirname "$0")/../lib/program.sh"
start_program_folder "$BIN"

# 16-bit samples 0x6464, 8-bit 228 once narrowed: all ten levels at 100.
head -c 4000000 /dev/zero | tr '\0' '\144' > "$T/loud.raw"
# Paced in real time, as a card delivers: the file lasts the whole run.
alsa_file_device "$T/loud.conf" "$T/loud.raw" paced
# B0 follows bar 0 and B1 bar 1, both above 50: group B's byte 1 + 2 = 3. "Slow" masks B0 (byte 2).
write_mode "$T/modes/fete.lum" 0:0 1:1
OSC_PORT=$(python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
printf '[Options]\r\nrepertoire=%s\r\nfichierLUM=fete.lum\r\n[Port]\r\nPeripherique=/dev/korvalen-headless-port\r\n[OSC]\r\nPort=%s\r\n' \
    "$T/modes" "$OSC_PORT" > "$T/prog/Config.ini"
cp "$T/prog/Config.ini" "$T/Config.ini.before"
cp "$T/modes/fete.lum" "$T/fete.lum.before"

# No display of any kind: the run must not need one.
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
start_sound_server "$T/sound"
export KORVALEN_FAKE_PARPORT=/dev/korvalen-headless-port KORVALEN_FAKE_PARPORT_LOG="$T/port.log"
PPWDATA=40017086 PPWCONTROL=40017084

env ALSA_CONFIG_PATH="$T/loud.conf" LD_PRELOAD="$SHIM" "$T/prog/korvalen" --headless >"$T/out.log" 2>&1 &
APP=$!
PIDS+=("$APP")

# True once the last byte handed to group B (the data written before the pulse on control line 1) is $1.
group_b_is() {
    [ "$(awk -v d="1 $PPWDATA " -v c="1 $PPWCONTROL 1" 'index($0, d) == 1 { v = $3 } $0 == c { b = v } END { print b }' \
        "$T/port.log" 2>/dev/null)" = "$1" ]
}

echo "case: the lamps of the mode in Config.ini follow the sound, with no display"
wait_for 20 group_b_is 3 || { cat "$T/out.log"; tail -n 12 "$T/port.log"; fail "group B never received B0 and B1 (3)"; }
exited "$APP" && fail "the program ended"
echo "ok"

echo "case: a tablet's press on \"Slow\" masks B0"
oscsend 127.0.0.1 "$OSC_PORT" /korvalen/bouton/2 i 1
wait_for 10 group_b_is 2 || { cat "$T/out.log"; tail -n 12 "$T/port.log"; fail "Slow pressed over OSC did not mask B0"; }
# Still masked a few refreshes later: the press held, the refresh did not undo it.
lines=$(wc -l < "$T/port.log")
wait_for 10 eval '[ "$(wc -l < "$T/port.log")" -ge $((lines + 18)) ]' || fail "the refreshes stopped"
group_b_is 2 || fail "Slow did not hold"
echo "ok"

echo "case: SIGTERM ends the run within a second, the lamps as they were and the files untouched"
kill -TERM "$APP"
wait_for 1 exited "$APP" || fail "the program did not end within a second of SIGTERM"
wait "$APP" || fail "the program ended with an error"
# The last refresh handed group A 0 and group B 2, and nothing more was handed over.
[ "$(tail -n 10 "$T/port.log")" = "$(port_closed_after 0 2)" ] || { tail -n 24 "$T/port.log"; cat "$T/out.log"; fail "the lamps were changed at the end"; }
cmp -s "$T/prog/Config.ini" "$T/Config.ini.before" || { diff <(cat -A "$T/Config.ini.before") <(cat -A "$T/prog/Config.ini"); fail "Config.ini changed"; }
cmp -s "$T/modes/fete.lum" "$T/fete.lum.before" || fail "the mode file changed"
[ "$(ls "$T/modes")" = fete.lum ] || { ls "$T/modes"; fail "files were added to the save folder"; }
echo "ok"
echo "3 passed, 0 failed"
