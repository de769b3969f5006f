#!/bin/sh
# pseudo-po.sh TEMPLATE.pot OUTPUT.po: the pseudo-language qps, every message of the template
# wrapped in brackets ("⟦Play a friend⟧"), for tests that show no text passes by the catalogue.
# A message's placeholders stand outside its brackets ("⟦Hint: ⟧%1$s⟦, ⟧%2$s"), so that a part
# filled in must show brackets of its own, or be notation, a number or a code.
# Not a language for players: no package or site carries it.
set -eu
msgen --no-wrap "$1" |
    sed -e '/^#, fuzzy$/d' \
        -e 's/charset=CHARSET/charset=UTF-8/' \
        -e 's/^"PO-Revision-Date: .*"$/"PO-Revision-Date: 2027-01-01 00:00+0000\\n"/' \
        -e 's/^"Last-Translator: .*"$/"Last-Translator: scripts\/pseudo-po.sh\\n"/' \
        -e 's/^"Language-Team: .*"$/"Language-Team: none\\n"/' \
        -e 's/^"Language: \\n"$/"Language: qps\\n"/' \
        -e 's/nplurals=INTEGER; plural=EXPRESSION;/nplurals=2; plural=(n != 1);/' |
    # Each message whole, its lines included (sed -z reads it as one), a closing newline kept
    # last as msgfmt asks.
    msgfilter --keep-header --no-wrap --output-file="$2" \
        sed -z -e 's/^\(.*[^\n]\)\(\n*\)$/⟦\1⟧\2/' -e 's/%[0-9]*\$\{0,1\}[sd]/⟧&⟦/g' -e 's/⟦⟧//g'
