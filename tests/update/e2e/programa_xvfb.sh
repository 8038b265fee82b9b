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

# A release package: the install folder without its marker, its program as KIND makes it.
make_package() {  # VERSION KIND
    local v=$1 stage=$work/stage-$1
    rm -rf "$stage"
    mkdir -p "$stage"
    cp -r "$install/Imagem" "$install/supervisorio_norvex" "$stage/"
    case $2 in
        good) ;;
        exit1) printf '#!/bin/sh\necho "programa %s: sai com 1"\nexit 1\n' "$v" >"$stage/supervisorio_norvex" ;;
        truncated) head -c 1000000 "$install/supervisorio_norvex" >"$stage/supervisorio_norvex" ;;
    esac
    if [ "$2" = traversal ]; then
        /usr/bin/python3 - "$stage" "$work/Quiral_Serial_TCP-$v.tar.gz" <<'EOF'
import io, sys, tarfile
stage, target = sys.argv[1:3]
with tarfile.open(target, "w:gz") as t:
    t.add(stage, arcname=".")
    data = b"escaped"
    info = tarfile.TarInfo("../../escaped.txt")
    info.size = len(data)
    t.addfile(info, io.BytesIO(data))
EOF
    else
        tar -czf "$work/Quiral_Serial_TCP-$v.tar.gz" -C "$stage" .
    fi
}
publish() {  # VERSION KIND
    make_package "$1" "$2"
    "$tool" publish --key "$keydir/release.key" --version "$1" --channel stable \
        --package "$work/Quiral_Serial_TCP-$1.tar.gz" --out "$out" >/dev/null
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
            NORVEX_UPDATE_TEST_CA="$work/cert.pem" "$prefix/bin/supervisorio-norvex"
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

echo "== a release whose program exits 1 is put back at the next start, and not offered again"
bad=1.0.$v
v=$((v + 1))
publish "$bad" exit1
start exit1
answer Return >/dev/null
ended
[ "$status" = 1 ] || fail "exit1: the new program ended with $status"
expect_line "programa $bad: sai com 1"
[ -d "$install.norvex-old" ] || fail "exit1: the old install is not kept"
start exit1-next
panel_then_stop
expect_line "a versao $bad nao chegou ao painel principal (saiu ou falhou ao iniciar): a versao 1.0.2 foi restaurada"
expect_line "motivo: a versao $bad foi revertida antes"
expect_no_line "Inicio downloaded"
original_kept
grep -q "a versao $bad nao chegou ao painel principal" "$data/Log_Atualizacao.txt" || fail "the rollback is not in the log"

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
