#!/usr/bin/env bash
# Prints LICENSES.txt for the dictionaries: which Debian package each file comes from, that it is a
# modified version, and the copyright and licence notices of each source (taken from the packages'
# copyright files), followed by the full texts of the licences under which they are used.
set -euo pipefail

version() { dpkg-query -W -f='${Version}' "$1"; }

# The paragraph of a Debian copyright file that starts with the given "Files:" line.
stanza() {
  awk -v files="$2" '
    $0 == "Files: " files { on = 1; print; next }
    on && (/^Files:/ || /^License: [^ ]+$/ && seen) { exit }
    on { print; if (/^License:/) seen = 1 }
  ' "$1"
}

cat <<'TEXT'
Spell-check dictionaries
========================

The files ru.bloom, en.bloom, es.bloom, de.bloom, fr.bloom, it.bloom and pt.bloom are MODIFIED
VERSIONS of the Hunspell dictionaries named below. Each was made by expanding every word of the
dictionary into its inflected forms (unmunch, from Debian's hunspell-tools), lower-casing them
(with "ё" written as "е"), cutting French and Italian forms at apostrophes and Portuguese forms also
at hyphens, adding to the German one the words of a German word list with the other forms of its
compounds, dropping forms with digits or other characters that are never looked up, and storing the
result as a Bloom filter. The word lists cannot be read back from the filters. The tool that makes
them is in tools/dictionaries of the application's source.

custom.txt is the application's own list of extra words.

TEXT

section() {  # title package
  printf '\n%s\n%s\n\n' "$1" "$(printf '%*s' "${#1}" '' | tr ' ' '-')"
}

section "ru.bloom (modified) — Russian" hunspell-ru
echo "Source: Debian package hunspell-ru $(version hunspell-ru), dictionaries/ru_RU of libreoffice-dictionaries."
echo "This is a modified version of the dictionary: it is marked as such, as its licence asks."
echo
stanza /usr/share/doc/hunspell-ru/copyright "dictionaries/ru_RU/*"

section "en.bloom (modified) — English (United States)" hunspell-en-us
echo "Source: Debian package hunspell-en-us $(version hunspell-en-us) (SCOWL)."
echo
cat /usr/share/doc/hunspell-en-us/copyright

section "es.bloom (modified) — Spanish" hunspell-es
echo "Source: Debian package hunspell-es $(version hunspell-es), dictionaries/es of libreoffice-dictionaries."
echo "Offered under GPL-3+ or LGPL-3+ or MPL-1.1+; used here under the Mozilla Public License 1.1."
echo
stanza /usr/share/doc/hunspell-es/copyright "dictionaries/es/*"

section "de.bloom (modified) — German" hunspell-de-de
echo "Source: Debian package hunspell-de-de $(version hunspell-de-de) (igerman98)."
echo "This is a modified version of the dictionary: it is marked as such, as its licences ask."
echo
cat /usr/share/doc/hunspell-de-de/copyright

echo
echo "de.bloom also holds the words of Debian's German word list, the compounds among them with the forms"
echo "of their last part added."
echo "Source: Debian package wngerman $(version wngerman) (igerman98)."
echo "This is a modified version of the word list: it is marked as such, as its licences ask."
echo
cat /usr/share/doc/wngerman/copyright

section "fr.bloom (modified) — French" hunspell-fr-classical
echo "Source: Debian package hunspell-fr-classical $(version hunspell-fr-classical) (Dicollecte)."
echo
cat /usr/share/doc/hunspell-fr-classical/copyright

section "it.bloom (modified) — Italian" hunspell-it
echo "Source: Debian package hunspell-it $(version hunspell-it), dictionaries/it_IT of libreoffice-dictionaries."
echo "This is a modified version of the dictionary: it is marked as such, as its licence asks."
echo
stanza /usr/share/doc/hunspell-it/copyright "dictionaries/it_IT/*"

section "pt.bloom (modified) — Portuguese (European)" hunspell-pt-pt
echo "Source: Debian package hunspell-pt-pt $(version hunspell-pt-pt), dictionaries/pt_PT of libreoffice-dictionaries."
echo "Offered under GPL-2 or LGPL-2.1 or MPL-1.1; used here under the Mozilla Public License 1.1."
echo
stanza /usr/share/doc/hunspell-pt-pt/copyright "dictionaries/pt_PT/*"

for license in GPL-2 GPL-3 MPL-1.1 MPL-2.0; do
  section "Full text: $license" none
  cat "/usr/share/common-licenses/$license"
done
