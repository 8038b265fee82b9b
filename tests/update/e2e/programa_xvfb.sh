#!/usr/bin/env bash
# The real program, installed per user with its launcher, against releases published with norvex-release
# and served over HTTPS on 127.0.0.1, on a virtual display; its dialogs are answered with the keyboard.
# After any refused package, a Cancel or a No, the main panel comes up, stays up, and SIGTERM ends the
# program with status 0. A release whose program exits 1 or is truncated is put back at the next start.
# usage: programa_xvfb.sh NORVEX_RELEASE PROGRAM LAUNCHER CLOSER KEY_DIR WORK_DIR SOURCE_DIR
# Exit 77 (skipped) when xvfb-run, xdotool, python3 or openssl is missing.
set -euo pipefail
shopt -s inherit_errexit
tool=$1 program=$2 launcher=$3 closer=$4 keydir=$5 work=$6 src=$7
if [[ "${8:-}" != --inner ]]; then
    command -v xvfb-run >/dev/null && command -v xdotool >/dev/null && command -v openssl >/dev/null &&
        [ -x /usr/bin/python3 ] || exit 77
    rm -rf "$work"
    mkdir -p "$work"
    # -noreset: Xvfb would otherwise restart each time its last client leaves (the dialogs before the
    # program connects), and refuse connections meanwhile; a desktop session never does.
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$@" --inner
fi
export QT_QPA_PLATFORM=xcb
caption="Quiral Serial TCP Updater"
panel="Supervisório Norvex"
fail() {
    {
        echo "FAIL: $*"
        for f in "$work"/run-*.out; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done
    } >&2
    exit 1
}

. "$src/tests/update/e2e/servidor_https.sh"
inicia_servidor_https
pid=
trap 'exec 3>&-; [ -n "$pid" ] && kill -KILL $pid 2>/dev/null; kill $server 2>/dev/null || true; wait 2>/dev/null || true' EXIT
[ -n "$port" ] || fail "the HTTPS service did not start"

# The per-user install, as scripts/install lays it out: launcher, program, pictures, marker.
home=$work/home
prefix=$home/.local
install=$prefix/lib/supervisorio-norvex
data=$home/.local/share/Norvex/Quiral_Serial_TCP
mkdir -p "$install" "$prefix/bin"
install -m 755 "$launcher" "$prefix/bin/supervisorio-norvex"
strip -o "$install/supervisorio_norvex" "$program"
cp -r "$src/Imagem" "$install/Imagem"
rm -rf "$install/Imagem/desenhar"
printf 'version 1.0.2\nInstalled build of Quiral_Serial_TCP: the update check may replace this folder.\n' \
    >"$install/norvex-installed"
cp "$install/supervisorio_norvex" "$work/original-program"

# A release package: the install folder without its marker, its program as KIND makes it, stamped with
# its version (norvex-release reads the stamp). mislabelled: the program stays 1.0.2, and the stamp the
# tool reads is that of another file (publish_as).
stamp() { /usr/bin/python3 "$src/tests/update/e2e/carimba_versao.py" "$work/original-program" "$2" "$1"; }
make_package() {  # VERSION KIND
    local v=$1 stage=$work/stage-$1
    rm -rf "$stage"
    mkdir -p "$stage"
    cp -r "$install/Imagem" "$stage/"
    stamp "$v" "$stage/supervisorio_norvex"
    case $2 in
        good | traversal) ;;
        exit1) printf '#!/bin/sh\n# norvex-program-version %s\necho "programa %s: sai com 1"\nexit 1\n' "$v" "$v" \
            >"$stage/supervisorio_norvex" ;;
        hang) printf '#!/bin/sh\n# norvex-program-version %s\necho "programa %s: sem janela"\nexec sleep 600\n' "$v" "$v" \
            >"$stage/supervisorio_norvex" ;;
        truncated)
            head -c 1000000 "$stage/supervisorio_norvex" >"$stage/cut"
            printf 'norvex-program-version %s\0' "$v" >>"$stage/cut"
            mv "$stage/cut" "$stage/supervisorio_norvex" ;;
        mislabelled)
            mv "$stage/supervisorio_norvex" "$stage/rotulo"
            cp "$work/original-program" "$stage/supervisorio_norvex" ;;
    esac
    chmod 755 "$stage/supervisorio_norvex"
    if [ "$2" = traversal ]; then
        /usr/bin/python3 - "$stage" "$work/Quiral_Serial_TCP-$v.tar.gz" <<'EOF2'
import io, sys, tarfile
stage, target = sys.argv[1:3]
with tarfile.open(target, "w:gz") as t:
    t.add(stage, arcname=".")
    data = b"escaped"
    info = tarfile.TarInfo("../../escaped.txt")
    info.size = len(data)
    t.addfile(info, io.BytesIO(data))
EOF2
    else
        tar -czf "$work/Quiral_Serial_TCP-$v.tar.gz" -C "$stage" .
    fi
}
publish() {  # VERSION KIND
    make_package "$1" "$2"
    local program=()
    [ "$2" = mislabelled ] && program=(--program rotulo)
    "$tool" publish --key "$keydir/release.key" --version "$1" --channel stable \
        --package "$work/Quiral_Serial_TCP-$1.tar.gz" --out "$out" "${program[@]}" >/dev/null
}

# The launcher in the background, as the desktop menu starts it.
start() {  # NAME [ulimit -f KB]
    run=$1
    (
        if [ -n "${2:-}" ]; then
            trap '' XFSZ  # a write past the limit fails as on a full disk, instead of killing
            ulimit -f "$2"
        fi
        exec env HOME="$home" XDG_DATA_HOME="$home/.local/share" NORVEX_UPDATE_TEST_PORT="$port" \
            NORVEX_UPDATE_TEST_CA="$work/cert.pem" NORVEX_PRAZO_PAINEL="${prazo:-120}" "$prefix/bin/supervisorio-norvex"
    ) >"$work/run-$run.out" 2>&1 &
    pid=$!
}
# The id of a visible window titled TITLE other than NOT, once there (status 0); status 1 when the
# program ended first (its status in $ended_with).
window_or_end() {  # TITLE [NOT]
    local wid
    for _ in $(seq 600); do
        wid=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | grep -vx "${2:-none}" | head -n1 || true)
        [ -n "$wid" ] && { echo "$wid"; return 0; }
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    fail "$run: no window '$1' within 60 s"
}
wait_window() {  # TITLE [NOT]
    window_or_end "$@" || fail "$run: the program ended before the window '$1' showed"
}
answer() {  # KEYS|close [NOT]: answers the updater's dialog; prints its id
    local wid
    wid=$(wait_window "$caption" "${2:-none}")
    import -window root "$work/dialog-$run-$(date +%s%N).png" 2>/dev/null || true
    if [ "$1" = close ]; then
        "$closer" "$wid"
    else
        xdotool windowfocus --sync "$wid" key $1
    fi
    echo "$wid"
}
# The main panel comes up and stays up; SIGTERM ends the program as closing it does.
panel_then_stop() {
    wait_window "$panel" >/dev/null
    sleep 3  # the crash came within a moment of the panel
    kill -0 "$pid" 2>/dev/null || { wait "$pid" || true; fail "$run: the program died after its panel showed"; }
    kill -TERM "$pid"
    local rc=0
    wait "$pid" || rc=$?
    pid=
    [ "$rc" -eq 0 ] || fail "$run: exit status $rc after SIGTERM (139: crash; 143: killed by the signal)"
    sed "s/^/    $run | /" "$work/run-$run.out" | grep -v "XDG_RUNTIME_DIR" || true
}
ended() {  # the program ended by itself: its status in $status
    status=0
    timeout 60 tail --pid="$pid" -f /dev/null || fail "$run: did not end"
    wait "$pid" || status=$?
    pid=
    sed "s/^/    $run | /" "$work/run-$run.out" | grep -v "XDG_RUNTIME_DIR" || true
}
expect_line() { grep -qF -- "$1" "$work/run-$run.out" || fail "$run: no line '$1'"; }
wait_for_line() {  # LINE: in the output of the running start, within 60 s
    for _ in $(seq 600); do
        grep -qF -- "$1" "$work/run-$run.out" && return 0
        sleep 0.1
    done
    fail "$run: no line '$1' within 60 s"
}
expect_no_line() { ! grep -qF -- "$1" "$work/run-$run.out" || fail "$run: unexpected '$1'"; }
original_kept() {
    cmp -s "$install/supervisorio_norvex" "$work/original-program" || fail "$run: the installed program changed"
    [ ! -e "$install.norvex-old" ] && [ ! -e "$install.norvex-new" ] || fail "$run: a folder left beside the install"
    [ ! -e "$work/escaped.txt" ] && [ ! -e "$home/escaped.txt" ] || fail "$run: the package wrote outside"
}

echo "== refused packages: the reason is printed, then the main panel comes up and stays up"
v=3
for fault in sha256 longer traversal disk-full; do
    version=1.0.$v
    v=$((v + 1))
    case $fault in
        traversal) publish "$version" traversal ;;
        *) publish "$version" good ;;
    esac
    pkg=$out/Quiral_Serial_TCP-$version.tar.gz
    case $fault in
        sha256) printf 'x' | dd of="$pkg" bs=1 seek=1000 conv=notrunc status=none ;;
        longer) printf 'more than announced' >>"$pkg" ;;
    esac
    # disk-full: a file may not grow past 1000 kB, more than the package, less than the program.
    if [ "$fault" = disk-full ]; then start "$fault" 1000; else start "$fault"; fi
    answer Return >/dev/null
    panel_then_stop
    expect_line "motivo:"
    original_kept
done

echo "== Cancel during a download that stalls, Escape and the close button on the question"
version=1.0.$v
v=$((v + 1))
publish "$version" good
echo 200000 >"$out/Quiral_Serial_TCP-$version.tar.gz.stall-after"
start cancel
question=$(answer Return)
answer Escape "$question" >/dev/null
panel_then_stop
expect_line "motivo: download cancelled by the operator"
original_kept
rm "$out/Quiral_Serial_TCP-$version.tar.gz.stall-after"
for dismiss in Escape close alt+n; do
    start "dismiss-$dismiss"
    answer "$dismiss" >/dev/null
    panel_then_stop
    expect_no_line "Inicio downloaded"
    original_kept
done
grep -q "resposta: nao" "$data/Log_Atualizacao.txt" || fail "the answers are not in the update log"

echo "== a release whose program exits 1 is put back at the next start, offered once more, then given up"
bad=1.0.$v
v=$((v + 1))
publish "$bad" exit1
start exit1
answer Return >/dev/null
ended
[ "$status" = 1 ] || fail "exit1: the new program ended with $status"
expect_line "programa $bad: sai com 1"
[ -d "$install.norvex-old" ] || fail "exit1: the old install is not kept"
start exit1-again
answer Return >/dev/null
ended
[ "$status" = 1 ] || fail "exit1-again: the new program ended with $status"
expect_line "a versao $bad nao chegou ao painel principal (saiu ou falhou ao iniciar, estado 1): a versao 1.0.2 foi restaurada; falhou 1 vez: sera oferecida de novo"
expect_line "programa $bad: sai com 1"
start exit1-next
panel_then_stop
expect_line "a versao $bad nao chegou ao painel principal (saiu ou falhou ao iniciar, estado 1): a versao 1.0.2 foi restaurada; falhou 2 vezes: nao e oferecida de novo"
expect_line "motivo: a versao $bad foi revertida antes"
expect_no_line "Inicio downloaded"
original_kept
grep -q "a versao $bad nao chegou ao painel principal" "$data/Log_Atualizacao.txt" || fail "the rollback is not in the log"

echo "== a release that hangs without a window: ended after the time allowed, the old one back at once"
bad=1.0.$v
v=$((v + 1))
publish "$bad" hang
prazo=4
start hang
prazo=
answer Return >/dev/null
wait_for_line "a versao $bad nao chegou ao painel principal em 4 s (sem janela); foi encerrada: a versao 1.0.2 foi restaurada; falhou 1 vez"
# The old program asks again; its question may take the id the first one had.
answer Escape >/dev/null
panel_then_stop
expect_line "programa $bad: sem janela"
original_kept

echo "== killed from outside during its first start (with its launcher, as a power cut): tried again"
start power-cut
answer Return >/dev/null
wait_for_line "programa $bad: sem janela"
# The launcher, the program and whatever they started, at once: first the list, then the kill.
victims=$(ps -o pid= --ppid "$pid")
for child in $victims; do victims="$victims $(ps -o pid= --ppid "$child" || true)"; done
kill -KILL "$pid" $victims 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=
start after-power-cut
answer Escape >/dev/null
panel_then_stop
expect_line "a versao $bad foi interrompida de fora antes do painel principal: a versao 1.0.2 foi restaurada; a versao $bad sera oferecida de novo"
original_kept
! grep -qx "$bad" "$data/versoes-revertidas" || fail "after-power-cut: $bad given up"

echo "== a package whose program is not the version published: not confirmed, put back at once"
bad=1.0.$v
v=$((v + 1))
publish "$bad" mislabelled
start mislabelled
answer Return >/dev/null
wait_for_line "a versao $bad nao se confirmou: o programa do pacote e a versao 1.0.2; foi encerrada: a versao 1.0.2 foi restaurada; falhou 1 vez"
# The old program asks again; its question may take the id the first one had.
answer Escape >/dev/null
panel_then_stop
expect_line "motivo: esta instalacao diz versao $bad, mas o programa e a versao 1.0.2"
expect_no_line "versao $bad confirmada"
original_kept

echo "== two starts at once: one asks and updates, the other runs without updating and says so"
good=1.0.$v
v=$((v + 1))
publish "$good" good
start first
first=$pid
wait_window "$caption" >/dev/null
start second
wait_window "$panel" >/dev/null
# A moment for a second question, which must not come.
sleep 1
[ "$(xdotool search --onlyvisible --name "^$caption\$" 2>/dev/null | wc -l)" = 1 ] || fail "second: a second question showed"
panel_then_stop
expect_line "sem atualizacao: outro inicio do programa esta com a instalacao"
pid=$first
run=first
answer Return >/dev/null
panel_then_stop
expect_line "versao $good confirmada: chegou ao painel principal"
grep -qx "version $good" "$install/norvex-installed" || fail "first: the marker does not name $good"
# The install is $good now: 1.0.2 back for what follows.
cp "$work/original-program" "$install/supervisorio_norvex"
printf 'version 1.0.2\nInstalled build of Quiral_Serial_TCP: the update check may replace this folder.\n' \
    >"$install/norvex-installed"
rm -f "$install/norvex-confirmed"

echo "== a release whose program is truncated never strands the install"
bad=1.0.$v
v=$((v + 1))
publish "$bad" truncated
start truncated
answer Return >/dev/null
# The kernel may refuse the file (the old folder is swapped back at once) or start it and let it die;
# either way the panel of the old program comes up by the next start at the latest.
if window_or_end "$panel" >/dev/null; then
    panel_then_stop
else
    ended
    echo "    (the truncated program started and ended with $status)"
    start truncated-next
    # One failure: it is offered once more.
    answer Escape >/dev/null
    panel_then_stop
    expect_line "a versao $bad nao chegou ao painel principal"
fi
original_kept

echo "== a good release is installed, reaches its panel and is confirmed"
good=1.0.$v
publish "$good" good
start good
answer Return >/dev/null
panel_then_stop
expect_line "downloaded ok"
expect_line "versao $good confirmada: chegou ao painel principal"
# Its first start is no failure, and says none.
expect_line "primeiro inicio da versao $good depois da atualizacao"
expect_no_line "motivo:"
[ -f "$install/norvex-confirmed" ] || fail "good: no confirmation mark"
[ ! -e "$install.norvex-old" ] || fail "good: the old install is still beside"
grep -qx "version $good" "$install/norvex-installed" || fail "good: the marker does not name $good"

echo "== a package install: no dialog, one console line and a note in the status bar"
rm -f "$install/norvex-installed" "$install/norvex-confirmed"
printf 'version %s\nInstalled by the Debian package: the package manager updates these files.\n' "$good" \
    >"$install/norvex-packaged"
newer=1.0.$((v + 1))
publish "$newer" good
start packaged
wait_window "$panel" >/dev/null
sleep 1
import -window root "$work/panel-packaged.png" 2>/dev/null || true
! xdotool search --onlyvisible --name "^$caption\$" >/dev/null 2>&1 || fail "packaged: a dialog showed"
panel_then_stop
expect_line "versao $newer disponivel; esta instalacao e do pacote Debian: instale o pacote novo"
expect_no_line "Inicio downloaded"

echo "installed program: ok"
