#!/usr/bin/env bash
# scripts/install --uninstall on a per-user install laid out as scripts/install and an update leave it:
# everything the install put under the prefix goes, with the folders and the mimeinfo.cache it made and
# the launcher's link trabalho/Imagem, and nothing else; the data folder stays and the last lines name
# what is in it; a prefix without a per-user install (a package install's /usr, or nothing) is refused
# and left alone.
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
grep -qx "Kept in $work/data/Norvex/Quiral_Serial_TCP (remove it by hand when it is no longer wanted):" \
    "$work/out.txt" || fail "no line naming the data folder kept"
grep -qx "  Log_Atualizacao.txt (the update log)" "$work/out.txt" || fail "the update log is not named as kept"

# A prefix the install made whole: its folders and its mimeinfo.cache go with it; the launcher's dangling
# link in the data folder goes; the store and the logs stay, each named.
fresh=$work/fresh
lib=$fresh/lib/supervisorio-norvex
data=$work/data2/Norvex/Quiral_Serial_TCP
mkdir -p "$lib/Imagem" "$fresh/bin" "$fresh/share/applications" "$fresh/share/icons/hicolor/128x128/apps" \
    "$fresh/share/man/man1" "$data/trabalho"
printf 'version 1.0.4\n' >"$lib/norvex-installed"
touch "$lib/supervisorio_norvex" "$fresh/bin/supervisorio-norvex" "$fresh/share/applications/supervisorio-norvex.desktop" \
    "$fresh/share/applications/mimeinfo.cache" "$fresh/share/icons/hicolor/128x128/apps/supervisorio-norvex.png" \
    "$fresh/share/man/man1/supervisorio-norvex.1.gz" "$lib.norvex-lock" "$data/norvex.db" "$data/Log_Atualizacao.txt" \
    "$data/trabalho/Log_Read.txt"
ln -s "$lib/Imagem" "$data/trabalho/Imagem"
{
    for d in "" /bin /lib /share /share/applications /share/icons /share/icons/hicolor /share/icons/hicolor/128x128 \
        /share/icons/hicolor/128x128/apps /share/man /share/man/man1; do
        echo "folder $fresh$d"
    done
    echo "file $fresh/share/applications/mimeinfo.cache"
} >"$lib.norvex-install"
XDG_DATA_HOME=$work/data2 "$src/scripts/install" --uninstall --prefix "$fresh" >"$work/out2.txt"
cat "$work/out2.txt"
[ ! -e "$fresh" ] || fail "left of a prefix the install made: $(find "$fresh" | tr '\n' ' ')"
[ ! -L "$data/trabalho/Imagem" ] || fail "the dangling link trabalho/Imagem stays"
[ -f "$data/norvex.db" ] && [ -f "$data/trabalho/Log_Read.txt" ] && [ -f "$data/Log_Atualizacao.txt" ] ||
    fail "the data folder lost a file"
for kept in "  norvex.db (the alarm journal and states, the trends history)" "  Log_Atualizacao.txt (the update log)" \
    "  trabalho/ (the program's logs: Log_Read.txt)"; do
    grep -qxF -- "$kept" "$work/out2.txt" || fail "not named as kept: $kept"
done
tail -n 4 "$work/out2.txt" | head -n1 | grep -qx "Kept in $data (remove it by hand when it is no longer wanted):" ||
    fail "the kept files are not the last lines"

# A data folder with nothing but the launcher's link: all of it goes.
mkdir -p "$lib" "$work/data3/Norvex/Quiral_Serial_TCP/trabalho"
printf 'version 1.0.4\n' >"$lib/norvex-installed"
ln -s "$lib/Imagem" "$work/data3/Norvex/Quiral_Serial_TCP/trabalho/Imagem"
XDG_DATA_HOME=$work/data3 "$src/scripts/install" --uninstall --prefix "$fresh" >"$work/out3.txt"
cat "$work/out3.txt"
[ ! -e "$work/data3/Norvex" ] || fail "the launcher's empty folders stay"
grep -q "^Nothing kept" "$work/out3.txt" || fail "no word on nothing kept"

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
