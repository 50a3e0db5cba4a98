#!/usr/bin/env bash
# The man page the build made says what --help says: each option --help lists
# has its entry under OPTIONS, the page has none that --help lacks, and it
# formats without a warning.
#   bash tools/check-man-page.sh GAME MAN_PAGE
set -euo pipefail
game="${1:?usage: check-man-page.sh GAME MAN_PAGE}"
page="${2:?usage: check-man-page.sh GAME MAN_PAGE}"
fail() { echo "check-man-page: $*" >&2; exit 1; }
[ -s "$page" ] || fail "no man page at $page"

help_options="$("$game" --help | grep -oE '^  (-[a-z],)?--[a-z-]+' | grep -oE -- '--[a-z-]+' | sort)"
# An entry is the line after .TP in the OPTIONS section: \fB\-\-name\fR ...
page_options="$(awk '/^\.SH /{on = ($2 == "OPTIONS")} on && prev == ".TP" {print} {prev = $0}' "$page" |
  sed 's/\\-/-/g' | { grep -oE -- '--[a-z][a-z-]*' || true; } | sort)"
[ -n "$help_options" ] || fail "--help listed no options"
if [ "$help_options" != "$page_options" ]; then
  diff <(echo "$help_options") <(echo "$page_options") | sed 's/^</  only in --help:/; s/^>/  only in the man page:/' | grep only >&2
  fail "the man page and --help list different options"
fi
warnings="$(groff -man -ww -z -Tutf8 "$page" 2>&1)"
[ -z "$warnings" ] || fail "groff warns about the man page: $warnings"
echo "check-man-page: $(wc -l <<<"$help_options") options, as --help lists them"
