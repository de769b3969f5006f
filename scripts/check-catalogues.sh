#!/bin/sh
# Fails unless every catalogue of po/LINGUAS is whole: msgfmt --check finds no fault, no
# message is untranslated or fuzzy, and each has every message of po/ninemen.pot.
set -eu
cd "$(dirname "$0")/.."
status=0
for code in $(grep -v '^#' po/LINGUAS); do
    if ! report=$(msgfmt --check --statistics --output-file=/dev/null po/"$code".po 2>&1); then
        echo "po/$code.po: $report" >&2
        status=1
        continue
    fi
    case $report in
        *untranslated* | *fuzzy*)
            echo "po/$code.po is not whole: $report" >&2
            status=1
            ;;
    esac
    if ! msgcmp po/"$code".po po/ninemen.pot; then
        echo "po/$code.po lacks messages of po/ninemen.pot: scripts/update-pot.sh --merge" >&2
        status=1
    fi
done
exit $status
