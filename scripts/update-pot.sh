#!/bin/sh
# Collects every marked text of the program's sources into po/ninemen.pot, the template from
# which each language's catalogue (po/<code>.po) is made and merged. Run it after adding or
# changing a marked text, then merge the catalogues: scripts/update-pot.sh --merge.
# The markers: src/language/translate.h, and ruleText() in src/rules/words.h; and the desktop
# entry's and the metainfo's texts.
# With --check it changes nothing and fails when po/ninemen.pot is not what the sources give.
set -eu
cd "$(dirname "$0")/.."
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
out=$tmp/ninemen.pot

version=$(sed -n 's/^project(NineMenMorris VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
# Sorted by name, with the file but not the line of each text, so that the template changes only
# when a text does. The creation date is left out for the same reason.
git ls-files --cached --others --exclude-standard 'src/*.cpp' 'src/*.h' | LC_ALL=C sort >"$tmp/sources"
xgettext --files-from="$tmp/sources" --from-code=UTF-8 --language=C++ \
    --keyword= --keyword=tr --keyword=trIn:1c,2 --keyword=trCounted:1,2 --keyword=trMark \
    --keyword=ruleText --add-comments=TRANSLATORS: --add-location=file \
    --package-name=ninemen --package-version="$version" \
    --copyright-holder=Kelmoran --output="$tmp/program.pot"
# The desktop entry and the AppStream metainfo, whose translations msgfmt writes into them.
xgettext --language=Desktop --output="$tmp/desktop.pot" packaging/ninemen.desktop.in
xgettext --its=/usr/share/gettext/its/metainfo.its --output="$tmp/metainfo.pot" \
    packaging/ninemen.metainfo.xml.in
msgcat --use-first --add-location=file "$tmp/program.pot" "$tmp/desktop.pot" "$tmp/metainfo.pot" |
    sed -e '/^"POT-Creation-Date: /d' \
        -e "1s/.*/# Nine Men's Morris: every text of the game, in English, to be translated./" \
        -e '4s/.*/# To add a language: README.md, "Languages"./' >"$out"
if [ "${1:-}" = --check ]; then
    if ! cmp -s "$out" po/ninemen.pot; then
        diff -u po/ninemen.pot "$out" | head -40 >&2
        echo "po/ninemen.pot is out of date: run scripts/update-pot.sh --merge" >&2
        exit 1
    fi
    exit 0
fi
mv "$out" po/ninemen.pot

if [ "${1:-}" = --merge ]; then
    for code in $(grep -v '^#' po/LINGUAS); do
        msgmerge --quiet --update --backup=none --add-location=file po/"$code".po po/ninemen.pot
    done
fi
