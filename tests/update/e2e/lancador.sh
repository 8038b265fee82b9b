#!/usr/bin/env bash
# The launcher of a per-user install around the player of the installed program (the real update check),
# against a release published with norvex-release and served over HTTPS on 127.0.0.1:
# - killed (SIGKILL) at every step of the swap, the next start finds the old program and puts it back,
#   and the release is offered again;
# - a release killed from outside before its main panel (with or without the launcher) is put back and
#   tried again; one that fails by itself (an exit status, a crash) is given up after its second failure;
# - a release that never reaches its main panel is ended after NORVEX_PRAZO_PAINEL seconds, the old one
#   is put back and started at once, and the launcher says why;
# - two starts at once: one updates, the other runs without updating and says so.
# usage: lancador.sh NORVEX_RELEASE PLAYER LAUNCHER KEY_DIR WORK_DIR SOURCE_DIR
# Exit 77 (skipped) when python3, openssl or flock is missing.
set -euo pipefail
tool=$1 player=$2 launcher=$3 keydir=$4 work=$5 src=$6
command -v openssl >/dev/null && command -v flock >/dev/null && [ -x /usr/bin/python3 ] || exit 77

rm -rf "$work"
mkdir -p "$work"
fail() {
    echo "FAIL: $*"
    for f in "$work"/run*.txt; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done
    exit 1
}

. "$src/tests/update/e2e/servidor_https.sh"
inicia_servidor_https
background=()
trap 'exec 3>&-; for p in "${background[@]}"; do kill -KILL "$p" 2>/dev/null || true; done;
      kill $server 2>/dev/null || true; wait 2>/dev/null || true' EXIT
[ -n "$port" ] || fail "the HTTPS service did not start"

home=$work/home
prefix=$home/.local
install=$prefix/lib/supervisorio-norvex
data=$home/.local/share/Norvex/Quiral_Serial_TCP
stamp() { /usr/bin/python3 "$src/tests/update/e2e/carimba_versao.py" "$player" "$2" "$1"; }

# A per-user install of 1.0.2 as scripts/install lays it out, with nothing of an earlier run.
fresh_install() {
    rm -rf "$home"
    mkdir -p "$install/Imagem" "$prefix/bin"
    install -m 755 "$launcher" "$prefix/bin/supervisorio-norvex"
    stamp 1.0.2 "$install/supervisorio_norvex"
    chmod 755 "$install/supervisorio_norvex"
    echo 1.0.2 >"$install/VERSION"
    cp "$src/Imagem/led_on.png" "$install/Imagem/"
    printf 'version 1.0.2\nInstalled build of Quiral_Serial_TCP: the update check may replace this folder.\n' \
        >"$install/norvex-installed"
}
publish() {  # VERSION
    local stage=$work/stage-$1
    mkdir -p "$stage/Imagem"
    stamp "$1" "$stage/supervisorio_norvex"
    chmod 755 "$stage/supervisorio_norvex"
    echo "$1" >"$stage/VERSION"
    cp "$src/Imagem/led_on.png" "$src/Imagem/led_of.png" "$stage/Imagem/"
    tar -czf "$work/Quiral_Serial_TCP-$1.tar.gz" -C "$stage" supervisorio_norvex VERSION Imagem
    "$tool" publish --key "$keydir/release.key" --version "$1" --channel stable \
        --package "$work/Quiral_Serial_TCP-$1.tar.gz" --out "$out" >/dev/null
}
# The launcher as the menu starts it, in the foreground: NAME ANSWER [VAR=VALUE...]; its status in $status.
launch() {
    local name=$1 answer=$2
    shift 2
    run=$name
    status=0
    env HOME="$home" XDG_DATA_HOME="$home/.local/share" NORVEX_UPDATE_TEST_PORT="$port" \
        NORVEX_UPDATE_TEST_CA="$work/cert.pem" NORVEX_TEST_ANSWER="$answer" "$@" \
        timeout 120 "$prefix/bin/supervisorio-norvex" -style fusion >"$work/run-$name.txt" 2>&1 || status=$?
    sed "s/^/    $name | /" "$work/run-$name.txt"
}
# The same in the background; its process in $bg.
launch_bg() {
    local name=$1 answer=$2
    shift 2
    env HOME="$home" XDG_DATA_HOME="$home/.local/share" NORVEX_UPDATE_TEST_PORT="$port" \
        NORVEX_UPDATE_TEST_CA="$work/cert.pem" NORVEX_TEST_ANSWER="$answer" "$@" \
        "$prefix/bin/supervisorio-norvex" -style fusion >"$work/run-$name.txt" 2>&1 &
    bg=$!
    background+=("$bg")
}
wait_line() {  # NAME LINE: within 60 s
    for _ in $(seq 600); do
        grep -qF -- "$2" "$work/run-$1.txt" 2>/dev/null && return 0
        sleep 0.1
    done
    fail "$1: no line '$2' within 60 s"
}
wait_end() {  # PID: its status in $status
    status=0
    timeout 120 tail --pid="$1" -f /dev/null || fail "process $1 did not end"
    wait "$1" || status=$?
}
expect_line() { grep -qF -- "$1" "$work/run-$run.txt" || fail "$run: no line '$1'"; }
expect_no_line() { ! grep -qF -- "$1" "$work/run-$run.txt" || fail "$run: unexpected '$1'"; }
installed_version() { cat "$install/VERSION"; }
# Version 1.0.2 is the one installed, whole, with nothing left beside it; 1.0.3 not given up.
old_back() {
    [ "$(installed_version)" = 1.0.2 ] || fail "$run: installed version is $(installed_version)"
    grep -qx "version 1.0.2" "$install/norvex-installed" || fail "$run: the marker does not name 1.0.2"
    [ -f "$install/Imagem/led_on.png" ] && [ -x "$install/supervisorio_norvex" ] || fail "$run: install incomplete"
    for beside in old new swap failed update; do
        [ ! -e "$install.norvex-$beside" ] || fail "$run: $install.norvex-$beside left"
    done
}
not_given_up() { ! grep -qx "$1" "$data/versoes-revertidas" 2>/dev/null || fail "$run: $1 given up"; }
updated() {  # the update to 1.0.3 goes through now
    launch "$1" yes
    expect_line "confirmed 1.0.3"
    [ "$(installed_version)" = 1.0.3 ] || fail "$run: installed version is $(installed_version)"
    [ ! -e "$install.norvex-old" ] && [ ! -e "$install.norvex-update" ] || fail "$run: old install or record left"
}

publish 1.0.3

echo "== killed at every step of the swap: the next start puts 1.0.2 back and offers 1.0.3 again"
for at in extract:before extract:after exchange:before exchange:after keep-old:before keep-old:after start:before; do
    fresh_install
    launch "kill-$at" yes NORVEX_TEST_KILL_AT="$at"
    expect_line "killed at $at"
    [ "$status" = 137 ] || fail "$run: the launcher ended with $status"
    [ -f "$install.norvex-update" ] || fail "$run: no record of the swap"
    launch "after-$at" no
    expect_line "player 1.0.2"
    expect_line "asked 1.0.2 -> 1.0.3"
    case $at in
        extract:*) expect_line "foi interrompida antes da troca: a versao 1.0.2 continua instalada" ;;
        start:*) expect_line "a versao 1.0.3 foi interrompida de fora antes do painel principal: a versao 1.0.2 foi restaurada" ;;
        *) expect_line "a troca para a versao 1.0.3 foi interrompida: a versao 1.0.2 foi restaurada" ;;
    esac
    old_back
    not_given_up 1.0.3
    [ ! -s "$data/versoes-falhas" ] || fail "$run: a failure was counted"
    updated "then-$at"
done

echo "== killed from outside before its main panel, with the launcher (a power cut) and alone: tried again"
fresh_install
launch_bg power-cut yes NORVEX_TEST_HOLD="1.0.3:$work/never"
wait_line power-cut "holding 1.0.3"
for child in $(ps -o pid= --ppid "$bg"); do kill -KILL "$child"; done
kill -KILL "$bg"
wait_end "$bg"
launch after-power-cut no
expect_line "a versao 1.0.3 foi interrompida de fora antes do painel principal: a versao 1.0.2 foi restaurada; a versao 1.0.3 sera oferecida de novo"
expect_line "asked 1.0.2 -> 1.0.3"
old_back
launch_bg killed yes NORVEX_TEST_HOLD="1.0.3:$work/never"
wait_line killed "holding 1.0.3"
# The program alone, as the out-of-memory killer would.
for child in $(ps -o pid=,comm= --ppid "$bg" | awk '$2 ~ /^supervisorio/ {print $1}'); do kill -KILL "$child"; done
wait_end "$bg"
[ "$status" = 137 ] || fail "killed: the launcher ended with $status"
launch after-killed no
expect_line "a versao 1.0.3 foi interrompida de fora antes do painel principal"
expect_line "asked 1.0.2 -> 1.0.3"
old_back
not_given_up 1.0.3
[ ! -s "$data/versoes-falhas" ] || fail "a start cut short from outside was counted as a failure"
updated after-kills

echo "== a release that fails by itself is tried again once, then given up"
fresh_install
launch fail-1 yes NORVEX_TEST_FAIL=1.0.3:3
expect_line "failing 1.0.3 with 3"
[ "$status" = 3 ] || fail "$run: the launcher ended with $status"
[ -d "$install.norvex-old" ] || fail "$run: the old install is not kept"
launch fail-2 yes NORVEX_TEST_FAIL=1.0.3:crash
expect_line "a versao 1.0.3 nao chegou ao painel principal (saiu ou falhou ao iniciar, estado 3): a versao 1.0.2 foi restaurada; falhou 1 vez: sera oferecida de novo"
expect_line "asked 1.0.2 -> 1.0.3"
expect_line "failing 1.0.3 with crash"
[ "$status" = 134 ] || fail "$run: the launcher ended with $status"
launch fail-3 yes
expect_line "a versao 1.0.3 nao chegou ao painel principal (saiu ou falhou ao iniciar, estado 134): a versao 1.0.2 foi restaurada; falhou 2 vezes: nao e oferecida de novo"
expect_line "motivo: a versao 1.0.3 foi revertida antes"
expect_no_line "asked"
expect_line "started 1.0.2"
old_back

echo "== a release that hangs without a window: ended, put back, the old one started at once, twice"
fresh_install
launch hang yes NORVEX_TEST_HANG=1.0.3 NORVEX_PRAZO_PAINEL=3
[ "$(grep -c "^hanging 1.0.3" "$work/run-hang.txt")" = 2 ] || fail "hang: 1.0.3 did not start twice"
expect_line "a versao 1.0.3 nao chegou ao painel principal em 3 s (sem janela); foi encerrada: a versao 1.0.2 foi restaurada; falhou 1 vez: sera oferecida de novo"
expect_line "a versao 1.0.3 nao chegou ao painel principal em 3 s (sem janela); foi encerrada: a versao 1.0.2 foi restaurada; falhou 2 vezes: nao e oferecida de novo"
expect_line "motivo: a versao 1.0.3 foi revertida antes"
[ "$(tail -n1 "$work/run-hang.txt")" = "started 1.0.2" ] || fail "hang: the old program did not start last"
[ "$status" = 0 ] || fail "hang: the launcher ended with $status"
for hung in $(sed -n 's/^hanging 1.0.3 pid //p' "$work/run-hang.txt"); do
    ! kill -0 "$hung" 2>/dev/null || fail "hang: the hung program $hung still runs"
done
old_back
grep -q "nao chegou ao painel principal em 3 s" "$data/Log_Atualizacao.txt" || fail "hang: not in the update log"

echo "== two starts at once: one updates, the other runs without updating and says so"
fresh_install
launch_bg first yes NORVEX_TEST_ASK_WAIT="$work/answer"
first=$bg
wait_line first "asked 1.0.2 -> 1.0.3"
launch second yes
expect_line "sem atualizacao: outro inicio do programa esta com a instalacao"
expect_no_line "asked"
expect_line "started 1.0.2"
expect_no_line "confirmed"
touch "$work/answer"
wait_end "$first"
run=first
expect_line "confirmed 1.0.3"
[ "$(installed_version)" = 1.0.3 ] || fail "two starts: installed version is $(installed_version)"
for round in 1 2 3; do
    fresh_install
    launch_bg "race-$round-a" yes
    a=$bg
    launch_bg "race-$round-b" yes
    wait_end "$bg"
    wait_end "$a"
    updates=$(cat "$work/run-race-$round-"[ab].txt | grep -c "^downloaded ok" || true)
    skipped=$(cat "$work/run-race-$round-"[ab].txt | grep -c "^sem atualizacao: outro inicio" || true)
    refused=$(cat "$work/run-race-$round-"[ab].txt | grep -c "SHA-256\|changed after download\|^erro" || true)
    [ "$updates" = 1 ] && [ "$refused" = 0 ] || fail "race $round: $updates updates, $refused refusals"
    echo "    race $round: one update, $skipped start(s) without updating"
    [ "$(installed_version)" = 1.0.3 ] || fail "race $round: installed version is $(installed_version)"
    [ ! -e "$install.norvex-old" ] && [ ! -e "$install.norvex-update" ] || fail "race $round: old install or record left"
done

echo "launcher: ok"
