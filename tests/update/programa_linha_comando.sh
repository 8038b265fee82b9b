#!/usr/bin/env bash
# The program's command line and its end by signal, run for real:
#  - --version and --help print and end with 0, an unknown option or a stray argument prints the usage
#    and ends with 2, and no display ends with 1 and one line, all before any window;
#  - SIGTERM and SIGINT during unattended polling (--play, publishing over MQTT) end it as closing its
#    window does: status 0, every value published stale and the station offline.
# A broker of its own (mosquitto on a free port of 127.0.0.1) and the case simulator on a pty.
# usage: programa_linha_comando.sh PROGRAM SIMULATOR SOURCE_DIR WORK_DIR
# Exit 77 (skipped) when mosquitto is missing.
set -euo pipefail
program=$1 sim=$2 src=$3 work=$4
command -v mosquitto_sub >/dev/null && [ -x /usr/sbin/mosquitto ] || exit 77
rm -rf "$work"
mkdir -p "$work"
fail() { echo "FAIL: $*"; exit 1; }
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true' EXIT

echo "== what the program is, before any window"
run() {  # EXPECTED-STATUS ENV... -- ARGS...: output in $work/out.txt
    local expected=$1 envs=()
    shift
    while [ "$1" != -- ]; do envs+=("$1"); shift; done
    shift
    local rc=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${envs[@]}" timeout 20 "$program" "$@" \
        >"$work/out.txt" 2>&1 || rc=$?
    [ "$rc" = "$expected" ] || { cat "$work/out.txt"; fail "'$*' ended with $rc, not $expected"; }
}
run 0 -- --version
grep -qx "Supervisório Norvex [0-9.]* (Quiral_Serial_TCP, canal stable)" "$work/out.txt" || fail "--version: $(cat "$work/out.txt")"
run 0 -- --help
for option in --play "--mqtt URL" --mqtt-credentials --mqtt-station --version --help; do
    grep -qF -- "$option" "$work/out.txt" || fail "--help does not list $option"
done
run 2 -- --verbose
grep -qx "supervisorio_norvex: opção desconhecida: --verbose" "$work/out.txt" || fail "unknown option: $(head -1 "$work/out.txt")"
grep -q "^Uso: supervisorio_norvex" "$work/out.txt" || fail "no usage after an unknown option"
run 2 -- -style fusion extra
grep -qx "supervisorio_norvex: argumento inesperado: extra" "$work/out.txt" || fail "stray argument"
run 1 -- --play
[ "$(wc -l <"$work/out.txt")" = 1 ] || fail "no display: not one line: $(cat "$work/out.txt")"
grep -q "nenhuma tela" "$work/out.txt" || fail "no display: $(cat "$work/out.txt")"
run 1 DISPLAY=:1999 -- --play
[ "$(wc -l <"$work/out.txt")" = 1 ] || fail "unreachable display: not one line: $(cat "$work/out.txt")"
grep -q "as janelas não podem abrir" "$work/out.txt" || fail "unreachable display: $(cat "$work/out.txt")"

echo "== SIGTERM and SIGINT end unattended polling as closing the window does"
port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
printf 'listener %s 127.0.0.1\nallow_anonymous true\npersistence false\n' "$port" >"$work/mosquitto.conf"
/usr/sbin/mosquitto -c "$work/mosquitto.conf" >"$work/mosquitto.log" 2>&1 &
pids+=($!)
"$sim" --link "$work/pty" --tcp-port 0 >"$work/sim.txt" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q "^norvex_sim ready" "$work/sim.txt" && break; sleep 0.1; done
grep -q "^norvex_sim ready" "$work/sim.txt" || fail "the simulator did not start"
for _ in $(seq 100); do (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break; sleep 0.1; done

for signal in TERM INT; do
    station=sinal-$signal
    mkdir -p "$work/$station"
    ln -sfn "$src/Imagem" "$work/$station/Imagem"
    (cd "$work/$station" && exec env QT_QPA_PLATFORM=offscreen NORVEX_SERIAL_PORT="$work/pty" \
        XDG_DATA_HOME="$work/data" "$program" --play --mqtt "mqtt://127.0.0.1:$port" --mqtt-station "$station" \
        >"$work/$station.out" 2>&1) &
    pid=$!
    # Polling is on once a value of the station is published good.
    mosquitto_sub -p "$port" -t "norvex/$station/sorel1/+" -W 60 -C 1 >"$work/$station-good.txt" 2>/dev/null ||
        fail "$signal: nothing published"
    grep -q '"quality": *"good"' "$work/$station-good.txt" || fail "$signal: first value not good: $(cat "$work/$station-good.txt")"
    kill -"$signal" "$pid"
    rc=0
    timeout 30 tail --pid="$pid" -f /dev/null || fail "$signal: the program did not end"
    wait "$pid" || rc=$?
    [ "$rc" = 0 ] || { cat "$work/$station.out"; fail "SIG$signal: status $rc (143/130: killed by the signal)"; }
    # What the broker keeps of the station now: the status and every value, retained.
    mosquitto_sub -p "$port" -t "norvex/$station/#" -v -W 2 >"$work/$station-after.txt" 2>/dev/null || true
    grep -qx "norvex/$station/status offline" "$work/$station-after.txt" || fail "SIG$signal: status not offline"
    values=$(grep -c '"quality"' "$work/$station-after.txt" || true)
    stale=$(grep -c '"quality": *"stale"' "$work/$station-after.txt" || true)
    [ "$values" -gt 0 ] && [ "$values" = "$stale" ] || fail "SIG$signal: $stale of $values values stale"
    echo "    SIG$signal: status 0, $stale of $values values stale, station offline"
done
echo "command line and signals: ok"
