#!/bin/sh
# Collects every marked text of the program's sources into po/ninemen.pot, the template from
# which each language's catalogue (po/<code>.po) is made and merged. Run it after adding or
# changing a marked text, then merge the catalogues: scripts/update-pot.sh --merge.
# The markers: src/language/translate.h, and ruleText() in src/rules/words.h.
set -eu
cd "$(dirname "$0")/.."

version=$(sed -n 's/^project(NineMenMorris VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
# Sorted by name, with the file but not the line of each text, so that the template changes only
# when a text does. The creation date is left out for the same reason.
git ls-files 'src/*.cpp' 'src/*.h' | LC_ALL=C sort >po/.sources
xgettext --files-from=po/.sources --from-code=UTF-8 --language=C++ \
    --keyword= --keyword=tr --keyword=trIn:1c,2 --keyword=trCounted:1,2 --keyword=trMark \
    --keyword=ruleText --add-comments=TRANSLATORS: --add-location=file \
    --package-name=ninemen --package-version="$version" \
    --copyright-holder=Kelmoran --output=- |
    sed -e '/^"POT-Creation-Date: /d' \
        -e "1s/.*/# Nine Men's Morris: every text of the game, in English, to be translated./" \
        -e '4s/.*/# To add a language: README.md, "Languages"./' >po/ninemen.pot.new
rm -f po/.sources
mv po/ninemen.pot.new po/ninemen.pot

if [ "${1:-}" = --merge ]; then
    for code in $(grep -v '^#' po/LINGUAS); do
        msgmerge --quiet --update --backup=none --add-location=file po/"$code".po po/ninemen.pot
    done
fi
