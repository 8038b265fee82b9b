#!/usr/bin/env bash
# scripts/install --uninstall on a per-user install laid out as scripts/install and an update leave it:
# everything the install put under the prefix goes, and nothing else; the data folder stays; a prefix
# without a per-user install (a package install's /usr, or nothing) is refused and left alone.
# usage: install_uninstall.sh SOURCE_DIR WORK_DIR
set -euo pipefail
src=$1 work=$2
rm -rf "$work"
mkdir -p "$work"
fail() { echo "FAIL: $*"; exit 1; }

prefix=$work/prefix
lib=$prefix/lib/supervisorio-norvex
mkdir -p "$lib/Imagem" "$lib.norvex-old" "$prefix/bin" "$prefix/share/applications" \
    "$prefix/share/icons/hicolor/128x128/apps" "$prefix/share/man/man1" "$work/data/Norvex/Quiral_Serial_TCP"
printf 'version 1.0.3\n' >"$lib/norvex-installed"
touch "$lib/supervisorio_norvex" "$lib/Imagem/led_on.png" "$lib/norvex-confirmed" "$lib.norvex-old/supervisorio_norvex" \
    "$prefix/bin/supervisorio-norvex" "$prefix/share/applications/supervisorio-norvex.desktop" \
    "$prefix/share/icons/hicolor/128x128/apps/supervisorio-norvex.png" "$prefix/share/man/man1/supervisorio-norvex.1.gz" \
    "$work/data/Norvex/Quiral_Serial_TCP/Log_Atualizacao.txt"
# Other programs' files under the same prefix.
touch "$prefix/bin/other" "$prefix/share/applications/other.desktop" "$prefix/share/icons/hicolor/128x128/apps/other.png"
mkdir -p "$prefix/lib/supervisorio-norvex-extra"

XDG_DATA_HOME=$work/data "$src/scripts/install" --uninstall --prefix "$prefix" >"$work/out.txt"
cat "$work/out.txt"
grep -q "^Uninstalled version 1.0.3 from $prefix" "$work/out.txt" || fail "no closing line naming the version"
# What is left: the other programs' files and the folders (update-desktop-database's cache aside).
left=$(cd "$prefix" && find . -type f ! -name mimeinfo.cache | sort | tr '\n' ' ')
[ "$left" = "./bin/other ./share/applications/other.desktop ./share/icons/hicolor/128x128/apps/other.png " ] ||
    fail "left under the prefix: $left"
[ -d "$prefix/lib/supervisorio-norvex-extra" ] || fail "a folder of another program was removed"
[ -f "$work/data/Norvex/Quiral_Serial_TCP/Log_Atualizacao.txt" ] || fail "the data folder was touched"

# Nothing to uninstall, or a package install: refused, nothing removed.
if "$src/scripts/install" --uninstall --prefix "$prefix" 2>"$work/err.txt"; then fail "uninstalled twice"; fi
grep -q "No per-user install" "$work/err.txt" || fail "no reason for refusing"
packaged=$work/usr
mkdir -p "$packaged/lib/supervisorio-norvex" "$packaged/bin"
touch "$packaged/lib/supervisorio-norvex/norvex-packaged" "$packaged/bin/supervisorio-norvex"
if "$src/scripts/install" --uninstall --prefix "$packaged" 2>/dev/null; then fail "a package install was removed"; fi
[ -f "$packaged/bin/supervisorio-norvex" ] && [ -f "$packaged/lib/supervisorio-norvex/norvex-packaged" ] ||
    fail "a package install was touched"
echo "uninstall: ok"
