#!/usr/bin/env bash
# `cmake --install` into an empty prefix puts exactly the program and its desktop files there,
# nowhere else, and the menu entry and software-centre description pass their validators.
# Usage: check_install.sh BUILD_DIR
set -euo pipefail
BUILD=$1
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
source "$(dirname "$0")/../lib/common.sh"

P="$T/prefix"
cmake --install "$BUILD" --prefix "$P" >/dev/null
while read -r f; do
    [[ "$f" == "$P"/* ]] || fail "installed outside the prefix: $f"
done < "$BUILD/install_manifest.txt"

expected='bin/korvalen
share/applications/org.korvalen.Korvalen.desktop
share/doc/korvalen/README.md
share/doc/korvalen/docs/lamp-output.png
share/doc/korvalen/docs/main-window.png
share/doc/korvalen/docs/mode-editor.png
share/doc/korvalen/docs/options-window.png
share/doc/korvalen/docs/phone-page.png
share/icons/hicolor/scalable/apps/org.korvalen.Korvalen.svg
share/man/fr/man1/korvalen.1
share/man/man1/korvalen.1
share/metainfo/org.korvalen.Korvalen.metainfo.xml'
found=$(cd "$P" && find . ! -type d | sed 's|^\./||' | sort)
[ "$found" = "$expected" ] || fail "installed files differ from the expected ones:
$found"
[ -x "$P/bin/korvalen" ] || fail "the program is not executable"
# The manual pages render without a warning, with the project's version filled in.
for man1 in "$P/share/man/man1/korvalen.1" "$P/share/man/fr/man1/korvalen.1"; do
    warnings=$(LC_ALL=C.UTF-8 groff -K utf8 -man -ww -z "$man1" 2>&1) || fail "groff failed on $man1"
    [ -z "$warnings" ] || fail "$man1 has warnings: $warnings"
    ! grep -q '@' "$man1" || fail "$man1 holds an unfilled placeholder"
    # SEE ALSO names the README where it is installed.
    prefixe=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$BUILD/CMakeCache.txt")
    lu=$(sed -n '/^\.SH \(SEE ALSO\|VOIR AUSSI\)/,$ s/^\.IR \([^ ]*README\.md\).*/\1/p' "$man1")
    [ -n "$lu" ] && [ -f "$P${lu#"$prefixe"}" ] || fail "$man1: SEE ALSO names no installed README (${lu:-nothing})"
done

desktop-file-validate "$P/share/applications/org.korvalen.Korvalen.desktop" || fail "desktop-file-validate"
grep -qx 'Exec=korvalen' "$P/share/applications/org.korvalen.Korvalen.desktop" || fail "the menu entry starts another program"
icon=$(sed -n 's/^Icon=//p' "$P/share/applications/org.korvalen.Korvalen.desktop")
[ -f "$P/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "the menu entry names an icon that is not installed: $icon"
# The whole tree: the description and the menu entry it launches.
appstreamcli validate-tree --no-net "$P" || fail "appstreamcli validate-tree"
appstreamcli validate --no-net "$P/share/metainfo/org.korvalen.Korvalen.metainfo.xml" || fail "appstreamcli validate"
# The software centre shows the README's own pictures, each installed beside it; its releases are dated.
images=$(sed -n 's|.*<image>.*/docs/\([^<]*\)</image>.*|\1|p' "$P/share/metainfo/org.korvalen.Korvalen.metainfo.xml")
[ -n "$images" ] || fail "the software centre shows no screenshot"
for i in $images; do
    grep -q "](docs/$i)" "$P/share/doc/korvalen/README.md" || fail "screenshot $i is not one of the README's"
    [ -f "$P/share/doc/korvalen/docs/$i" ] || fail "screenshot $i is not installed"
done
grep -Eq '<release version="[^"]+" date="[0-9]{4}-[0-9]{2}-[0-9]{2}"' "$P/share/metainfo/org.korvalen.Korvalen.metainfo.xml" \
    || fail "the software centre lists no dated release"
echo "install: ok"
