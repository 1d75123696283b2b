#!/usr/bin/env python3
"""Prints the forms of the compounds of a word list, inflected as their last part is, one a line (UTF-8).

unmunch expands only the words of a dictionary, never the compounds that Hunspell builds from parts at
run time, so a German dictionary expanded by it lacks "Bundesregierung". A word list (Debian's
wngerman) holds many compounds, but mostly in one form only. For each of its words that no form of
the dictionary equals, the longest tail (three letters or more, after a head of two or more) that is a
form of a dictionary word gives the compound the other forms of that word: "Straßenbahn" ends in a
form of "Bahn", so "Straßenbahnen" is printed too. The list's words themselves are printed as well.

    compound_forms.py ENCODING de.dic de.aff < ngerman > compounds.txt

The .dic and .aff are in ENCODING (see recode.py), the word list in UTF-8.
"""
import re
import subprocess
import sys
import tempfile

encoding, dic_path, aff_path = sys.argv[1:4]
separator = "Qqqseparator"
shape = re.compile(r"^\w+(?:-\w+)*$")

# Every dictionary word expanded on its own, so each word's forms are known together: unmunch prints a
# word's forms one after another, and a flagless separator between two words marks where they part.
with open(dic_path, encoding=encoding) as dic, tempfile.NamedTemporaryFile("w", encoding=encoding,
                                                                           suffix=".dic") as separated:
    entries = dic.read().splitlines()[1:]
    separated.write(str(2 * len(entries)) + "\n")
    for entry in entries:
        separated.write(entry + "\n" + separator + "\n")
    separated.flush()
    expanded = subprocess.run(["unmunch", separated.name, aff_path], capture_output=True, check=True).stdout

paradigms = []
current = set()
for raw in expanded.decode(encoding, errors="replace").splitlines():
    word = raw.split("/")[0].strip().lower()
    if raw.strip() == separator:
        if current:
            paradigms.append(frozenset(current))
        current = set()
    elif shape.match(word) and not word.startswith("-"):
        current.add(word)

forms_of = {}
for paradigm in paradigms:
    for form in paradigm:
        forms_of.setdefault(form, set()).update(paradigm)

out = sys.stdout
for raw in sys.stdin.buffer:
    word = raw.decode("utf-8", errors="replace").strip()
    if not word:
        continue
    print(word, file=out)
    lower = word.lower()
    if lower in forms_of or not shape.match(lower):
        continue
    for start in range(2, len(lower) - 2):
        forms = forms_of.get(lower[start:])
        if forms:
            head = lower[:start]
            for form in sorted(forms):
                print(head + form, file=out)
            break
