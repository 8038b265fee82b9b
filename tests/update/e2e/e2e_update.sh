#!/usr/bin/env bash
# End to end: a per-user install of version 1.0.2 (the player, built with the key made by
# `norvex-release keygen` at build time) updates itself from releases made by `norvex-release publish`
# and served over HTTPS on 127.0.0.1; tampered, replayed and stale releases are refused.
# usage: e2e_update.sh NORVEX_RELEASE PLAYER KEY_DIR WORK_DIR SOURCE_DIR
# Exit 77 (skipped) when python3 or openssl is missing.
set -euo pipefail
tool=$1 player=$2 keydir=$3 work=$4 src=$5
command -v openssl >/dev/null && [ -x /usr/bin/python3 ] || exit 77

rm -rf "$work"
mkdir -p "$work"
fail() { echo "FAIL: $*"; exit 1; }

. "$src/tests/update/e2e/servidor_https.sh"
inicia_servidor_https
trap 'exec 3>&-; kill $server 2>/dev/null || true; wait $server 2>/dev/null || true' EXIT
[ -n "$port" ] || fail "the HTTPS service did not start"

# The per-user install, as scripts/install lays it out: the program, its pictures and the marker.
home=$work/home
install=$home/.local/lib/supervisorio-norvex
mkdir -p "$install/Imagem"
cp "$player" "$install/supervisorio_norvex"
echo 1.0.2 >"$install/VERSION"
cp "$src/Imagem/led_on.png" "$install/Imagem/"
echo "per-user install" >"$install/norvex-installed"

# A release package: what the install folder holds, minus the marker; its program stamped with VERSION.
make_package() {  # VERSION
    local stage=$work/stage-$1
    mkdir -p "$stage/Imagem"
    /usr/bin/python3 "$src/tests/update/e2e/carimba_versao.py" "$player" "$stage/supervisorio_norvex" "$1"
    chmod 755 "$stage/supervisorio_norvex"
    echo "$1" >"$stage/VERSION"
    cp "$src/Imagem/led_on.png" "$src/Imagem/led_of.png" "$stage/Imagem/"
    tar -czf "$work/Quiral_Serial_TCP-$1.tar.gz" -C "$stage" supervisorio_norvex VERSION Imagem
}
publish() {  # VERSION [options]: signed with the build's key unless --key comes in the options
    local v=$1
    shift
    make_package "$v"
    local key=(--key "$keydir/release.key")
    [[ " $* " == *" --key "* ]] && key=()
    "$tool" publish "${key[@]}" --version "$v" --channel stable \
        --package "$work/Quiral_Serial_TCP-$v.tar.gz" --out "$out" "$@"
}
run_installed() {  # ANSWER -> output of the installed program in $work/run.txt
    env HOME="$home" XDG_DATA_HOME="$home/.local/share" NORVEX_UPDATE_TEST_PORT="$port" \
        NORVEX_UPDATE_TEST_CA="$work/cert.pem" NORVEX_TEST_ANSWER="$1" \
        timeout 60 "$install/supervisorio_norvex" -style fusion >"$work/run.txt" 2>&1 || true
    sed 's/^/    | /' "$work/run.txt"
}
expect_line() { grep -qxF -- "$1" "$work/run.txt" || fail "no line '$1'"; }
expect_no_line() { ! grep -qF -- "$1" "$work/run.txt" || fail "unexpected '$1'"; }
installed_version() { cat "$install/VERSION"; }

echo "== keygen: a private key only its owner reads, a public key the build takes, never overwritten"
[ "$(stat -c %a "$keydir/release.key")" = 600 ] || fail "release.key is not mode 0600"
grep -qE '^[A-Za-z0-9+/]{43}$' "$keydir/release.pub" || fail "release.pub is not 43 characters of base64"
if "$tool" keygen "$keydir" >/dev/null 2>&1; then fail "keygen overwrote the key"; fi

echo "== the tool keeps earlier releases and refuses a version that is not newer"
publish 1.0.1
printf 'Painel principal mais rápido\r\n\n' >"$work/notes.txt"
publish 1.0.3 --notes "$work/notes.txt"
grep -q "^release stable 1.0.1 " "$out/releases.txt" || fail "1.0.1 no longer listed"
grep -qE "^unpacked stable 1.0.3 [0-9]+$" "$out/releases.txt" || fail "no unpacked size listed"
grep -q "^notes stable 1.0.3 " "$out/releases.txt" || fail "no notes listed"
grep -qx "sequence 2" "$out/releases.txt" || fail "sequence is not 2"
cp "$out/releases.txt" "$work/old-list.txt"
cp "$out/releases.txt.sig" "$work/old-list.sig"
if publish 1.0.2 2>"$work/refused.txt"; then fail "1.0.2 published after 1.0.3"; fi
grep -q "not newer" "$work/refused.txt" || fail "no reason for refusing 1.0.2"

echo "== the tool refuses a package whose program is not the version published, and one that names none"
make_package 1.0.2
cp "$work/Quiral_Serial_TCP-1.0.2.tar.gz" "$work/Quiral_Serial_TCP-1.0.4.tar.gz"
cp "$out/releases.txt" "$work/list-before.txt"
if "$tool" publish --key "$keydir/release.key" --version 1.0.4 --channel stable \
    --package "$work/Quiral_Serial_TCP-1.0.4.tar.gz" --out "$out" 2>"$work/refused.txt"; then
    fail "a 1.0.2 package published as 1.0.4"
fi
grep -q "holds version 1.0.2 of supervisorio_norvex, not 1.0.4" "$work/refused.txt" || fail "no reason for the mislabelled package"
mkdir -p "$work/stage-nostamp"
printf '#!/bin/sh\nexit 0\n' >"$work/stage-nostamp/supervisorio_norvex"
tar -czf "$work/Quiral_Serial_TCP-nostamp.tar.gz" -C "$work/stage-nostamp" .
if "$tool" publish --key "$keydir/release.key" --version 1.0.4 --channel stable \
    --package "$work/Quiral_Serial_TCP-nostamp.tar.gz" --out "$out" 2>"$work/refused.txt"; then
    fail "a package whose program names no version published"
fi
grep -q "holds no supervisorio_norvex that names its version" "$work/refused.txt" || fail "no reason for the unstamped package"
cmp -s "$out/releases.txt" "$work/list-before.txt" || fail "a refused package changed the list"
[ ! -e "$out/Quiral_Serial_TCP-1.0.4.tar.gz" ] || fail "a refused package was copied to the service"

echo "== the installed 1.0.2 offers 1.0.3, installs it and restarts into it"
run_installed yes
expect_line "player 1.0.2 -style fusion"
expect_line "asked 1.0.2 -> 1.0.3"
expect_line "notes Painel principal mais rápido"
expect_line "downloaded Disponivel"
expect_line "Inicio downloaded"
expect_line "downloaded ok"
expect_line "player 1.0.3 -style fusion"
expect_line "started 1.0.3"
expect_line "confirmed 1.0.3"
expect_no_line "started 1.0.2"
grep -qx "version 1.0.3" "$install/norvex-installed" || fail "the marker does not name 1.0.3"
[ "$(installed_version)" = 1.0.3 ] || fail "installed version is $(installed_version)"
[ -f "$install/Imagem/led_of.png" ] && [ -f "$install/norvex-installed" ] || fail "install incomplete"
[ ! -e "$install.norvex-old" ] && [ ! -e "$install.norvex-new" ] || fail "old or new folder left beside"
[ ! -e "$home/.local/share/Norvex/Quiral_Serial_TCP/packages" ] || fail "package left in the data folder"

echo "== renew: a new expiry and sequence for the same releases, accepted by the installed program"
before=$(sed -n 's/^sequence //p' "$out/releases.txt")
"$tool" renew --key "$keydir/release.key" --out "$out" --expires-days 60 >/dev/null
[ "$(sed -n 's/^sequence //p' "$out/releases.txt")" = $((before + 1)) ] || fail "renew did not raise the sequence"
grep -q "^release stable 1.0.3 " "$out/releases.txt" && grep -q "^notes stable 1.0.3 " "$out/releases.txt" ||
    fail "renew lost a release or its notes"
expires=$(sed -n 's/^expires //p' "$out/releases.txt")
[ "$(date -u -d "$expires" +%s)" -gt $(($(date +%s) + 59 * 86400)) ] || fail "renew did not extend the expiry"
run_installed no
expect_no_line "motivo:"
expect_line "started 1.0.3"

echo "== a package changed after publishing is refused"
publish 1.0.4
# One byte changed in the middle: same size, other content.
printf 'x' | dd of="$out/Quiral_Serial_TCP-1.0.4.tar.gz" bs=1 seek=1000 conv=notrunc status=none
run_installed yes
expect_line "erro downloaded"
grep -q "^motivo: .*SHA-256" "$work/run.txt" || fail "no reason for the refused package"
expect_line "started 1.0.3"
[ "$(installed_version)" = 1.0.3 ] || fail "tampered package installed"

echo "== a list changed after publishing is refused"
publish 1.0.5
sed -i 's/^release stable 1.0.5 \(\S*\) [0-9]*/release stable 1.0.5 \1 999/' "$out/releases.txt"
run_installed yes
expect_no_line "downloaded Disponivel"
grep -q "^motivo: .*signature" "$work/run.txt" || fail "no reason for the refused list"
[ "$(installed_version)" = 1.0.3 ] || fail "tampered list installed"

echo "== an older list played back is refused"
cp "$work/old-list.txt" "$out/releases.txt"
cp "$work/old-list.sig" "$out/releases.txt.sig"
run_installed yes
grep -q "^motivo: .*older than" "$work/run.txt" || fail "replayed list not refused"

echo "== the tool will not extend a list changed by hand"
rm -f "$out"/releases.txt*
publish 1.0.6
sed -i "s/^expires .*/expires 2000-01-01T00:00:00Z/" "$out/releases.txt"
if publish 1.0.7 2>"$work/refused.txt"; then fail "hand-changed list extended"; fi
grep -q "not signed by this key" "$work/refused.txt" || fail "no reason for refusing the changed list"
[ "$(installed_version)" = 1.0.3 ] || fail "installed version changed"

echo "== a change of keys: the list carries both signatures, the installed program (old key) still verifies it"
rm -f "$out"/releases.txt*
# A list started afresh: the installed program forgets the sequence it accepted from the old one.
rm -f "$home/.local/share/Norvex/Quiral_Serial_TCP/release-list-sequence"
newkey=$work/newkey
"$tool" keygen "$newkey" >/dev/null
old_label=$(head -c 8 "$keydir/release.pub")
new_label=$(head -c 8 "$newkey/release.pub")
if publish 1.0.8 --key "$newkey/release.key" --previous-pub "$keydir/release.pub" 2>"$work/refused.txt"; then
    fail "--previous-pub still taken"
fi
grep -q -- "--previous-key" "$work/refused.txt" || fail "no word on --previous-key"
publish 1.0.8 --key "$newkey/release.key" --previous-key "$keydir/release.key" >"$work/published.txt"
grep -q "signed by $new_label and $old_label" "$work/published.txt" || fail "not signed by both keys"
[ "$(grep -c . "$out/releases.txt.sig")" = 2 ] || fail "the list does not carry two signatures"
run_installed no
expect_line "asked 1.0.3 -> 1.0.8"

echo "== once the list is signed by the new key alone, a program with the old key says which key it tried"
publish 1.0.9 --key "$newkey/release.key"
[ "$(grep -c . "$out/releases.txt.sig")" = 1 ] || fail "not one signature"
run_installed no
expect_no_line "downloaded Disponivel"
grep -q "^motivo: release list signature does not verify with this program's key $old_label" "$work/run.txt" ||
    fail "the refusal does not name the key tried"
if publish 1.0.10 2>"$work/refused.txt"; then fail "the old key alone extended a list of the new key"; fi
grep -q "not signed by this key ($old_label)" "$work/refused.txt" || fail "the tool does not name the key it tried"

echo "end to end update: ok"
