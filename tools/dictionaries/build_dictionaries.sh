#!/usr/bin/env bash
# Rebuilds assets/dictionaries/*.bloom and LICENSES.txt from Debian's Hunspell dictionaries.
# Only for whoever refreshes the committed dictionaries; the application's build never runs this.
#
# Needs (Debian 12):
#   apt-get install hunspell-tools hunspell-ru hunspell-en-us hunspell-es hunspell-de-de \
#     hunspell-fr-classical hunspell-it hunspell-pt-pt
#
# Every word form is expanded with unmunch, normalised as the checker looks words up, and stored in a
# Bloom filter sized for about 1 % false positives. French and Italian words are stored cut at
# apostrophes ("dell'anno" as "dell" and "anno") and Portuguese ones also at hyphens (clitic forms such
# as "dá-lo-ia"): the checker accepts a joined word whose pieces are all known, and storing every
# elided or clitic combination would multiply those lists many times over.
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

# code  hunspell name  Debian package  cut at
languages=(
  "ru ru_RU hunspell-ru -"
  "en en_US hunspell-en-us -"
  "es es_ES hunspell-es -"
  "de de_DE hunspell-de-de -"
  "fr fr hunspell-fr-classical '"
  "it it_IT hunspell-it '"
  "pt pt_PT hunspell-pt-pt '-"
)

for entry in "${languages[@]}"; do
  read -r code name package cut <<<"$entry"
  [ -f "$hunspell/$name.dic" ] || { echo "$hunspell/$name.dic is missing: apt-get install $package" >&2; exit 1; }
  args=(--out "$out/$code.bloom" --rate 0.01)
  [ "$cut" != "-" ] && args+=(--split "$cut")
  unmunch "$hunspell/$name.dic" "$hunspell/$name.aff" 2>/dev/null | "$tool" "${args[@]}"
done

bash "$root/tools/dictionaries/write_licenses.sh" > "$out/LICENSES.txt"
ls -l "$out"
