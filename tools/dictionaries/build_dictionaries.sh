#!/usr/bin/env bash
# Rebuilds assets/dictionaries/*.bloom and LICENSES.txt from Debian's Hunspell dictionaries.
# Only for whoever refreshes the committed dictionaries; the application's build never runs this.
#
# Needs (Debian 12):
#   apt-get install hunspell-tools hunspell-ru hunspell-en-us hunspell-es hunspell-de-de \
#     hunspell-fr-classical hunspell-it hunspell-pt-pt wngerman python3
# (not hunspell-de-de-frami: it replaces hunspell-de-de's de_DE files), and the project's Qt and CMake.
#
# Every word form is expanded with unmunch, normalised as the checker looks words up, and stored in a
# Bloom filter sized for about 1 % false positives. French and Italian words are stored cut at
# apostrophes ("dell'anno" as "dell" and "anno") and Portuguese ones also at hyphens (clitic forms such
# as "dá-lo-ia"): the checker accepts a joined word whose pieces are all known, and storing every
# elided or clitic combination would multiply those lists many times over. unmunch builds no compounds,
# so German also takes the words of Debian's word list (wngerman), each compound among them with the
# forms of its last part (see compound_forms.py).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
out="$root/assets/dictionaries"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

hunspell=/usr/share/hunspell
command -v unmunch >/dev/null || { echo "unmunch is missing: apt-get install hunspell-tools" >&2; exit 1; }

cmake -S "$root/tools/dictionaries" -B "$work/tool" -G Ninja >/dev/null
ninja -C "$work/tool" >/dev/null
tool="$work/tool/build_dictionary"

# unmunch reads bytes, so each dictionary is expanded in a single-byte encoding that holds its letters
# (see recode.py); "-" keeps UTF-8, for the English list (ASCII) and the French one (two-letter flags,
# which unmunch cannot read in any encoding; its forms are still usable once the flags are cut off).
# The compound list is a word list of /usr/share/dict whose compounds are added (see compound_forms.py).
# code  hunspell name  Debian package  encoding  cut at  compound list  its package
languages=(
  "ru ru_RU hunspell-ru KOI8-R - - -"
  "en en_US hunspell-en-us - - - -"
  "es es_ES hunspell-es ISO-8859-15 - - -"
  "de de_DE hunspell-de-de ISO-8859-15 - ngerman wngerman"
  "fr fr hunspell-fr-classical - ' - -"
  "it it_IT hunspell-it ISO-8859-15 ' - -"
  "pt pt_PT hunspell-pt-pt ISO-8859-15 '- - -"
)

for entry in "${languages[@]}"; do
  read -r code name package encoding cut compounds listPackage <<<"$entry"
  [ -f "$hunspell/$name.dic" ] || { echo "$hunspell/$name.dic is missing: apt-get install $package" >&2; exit 1; }
  args=(--out "$out/$code.bloom" --rate 0.01)
  [ "$cut" != "-" ] && args+=(--split "$cut")
  if [ "$encoding" = "-" ]; then
    unmunch "$hunspell/$name.dic" "$hunspell/$name.aff" 2>/dev/null | "$tool" "${args[@]}"
  else
    python3 "$root/tools/dictionaries/recode.py" "$encoding" < "$hunspell/$name.aff" > "$work/$code.aff"
    python3 "$root/tools/dictionaries/recode.py" "$encoding" < "$hunspell/$name.dic" > "$work/$code.dic"
    unmunch "$work/$code.dic" "$work/$code.aff" 2>/dev/null | iconv -f "$encoding" -t UTF-8 > "$work/$code.words"
    if [ "$compounds" != "-" ]; then
      [ -f "/usr/share/dict/$compounds" ] || { echo "/usr/share/dict/$compounds is missing: apt-get install $listPackage" >&2; exit 1; }
      python3 "$root/tools/dictionaries/compound_forms.py" "$encoding" "$work/$code.dic" "$work/$code.aff" \
        < "/usr/share/dict/$compounds" >> "$work/$code.words"
    fi
    "$tool" "${args[@]}" < "$work/$code.words"
  fi
done

bash "$root/tools/dictionaries/write_licenses.sh" > "$out/LICENSES.txt"
ls -l "$out"
