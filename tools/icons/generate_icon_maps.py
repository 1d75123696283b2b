#!/usr/bin/env python3
"""Writes the name -> code point lists of the bundled icon fonts ("name hex" a line, sorted by name).

The build turns these lists into the tables the icon catalogue searches (cmake/GenerateIconCodePoints.cmake).

The icon fonts name their glyphs through ligatures ("check_circle" typed in the font turns into the glyph), so the
names are read from each font's GSUB ligature table and the code point of the resulting glyph from its cmap. A glyph
reached from several code points takes the lowest one in the private use areas, so the output is stable between runs.

Usage: generate_icon_maps.py [FONT_DIR] [OUTPUT_DIR]
Needs fontTools (Debian: python3-fonttools).
"""

import re
import sys
from pathlib import Path

from fontTools.ttLib import TTFont

ROOT = Path(__file__).resolve().parents[2]
FONTS = [
    # (array name, font file)
    ("kMaterialIconsRegular", "MaterialIcons-Regular.ttf"),
    ("kMaterialIconsRound", "MaterialIconsRound-Regular.ttf"),
    ("kMaterialIconsOutlined", "MaterialIconsOutlined-Regular.ttf"),
    ("kMaterialSymbolsOutlined", "MaterialSymbolsOutlined-Regular.ttf"),
]
NAME = re.compile(r"^[a-z0-9_]+$")


def in_private_use(cp):
    return 0xE000 <= cp <= 0xF8FF or 0xF0000 <= cp <= 0x10FFFD


def glyph_code_points(font):
    by_glyph = {}
    for cp, glyph in font.getBestCmap().items():
        if in_private_use(cp):
            by_glyph.setdefault(glyph, []).append(cp)
    return {glyph: min(cps) for glyph, cps in by_glyph.items()}


def ligature_names(font):
    """Yields (typed text, resulting glyph) for every ligature of the font."""
    char_of = {glyph: chr(cp) for cp, glyph in font.getBestCmap().items() if cp < 0x80}
    if "GSUB" not in font:
        return
    for lookup in font["GSUB"].table.LookupList.Lookup:
        for sub in lookup.SubTable:
            if lookup.LookupType == 7:  # extension wrapper
                sub = sub.ExtSubTable
            if not hasattr(sub, "ligatures"):
                continue
            for first, ligatures in sub.ligatures.items():
                for lig in ligatures:
                    glyphs = [first, *lig.Component]
                    if all(g in char_of for g in glyphs):
                        yield "".join(char_of[g] for g in glyphs), lig.LigGlyph


def name_map(path):
    font = TTFont(path)
    code_points = glyph_code_points(font)
    names = {}
    for text, glyph in ligature_names(font):
        if NAME.match(text) and glyph in code_points:
            names.setdefault(text, code_points[glyph])
    if not names:  # a font without ligatures names its glyphs in its cmap
        for glyph, cp in code_points.items():
            if NAME.match(glyph):
                names[glyph] = cp
    return dict(sorted(names.items()))


def main():
    font_dir = Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "assets" / "fonts"
    out_dir = Path(sys.argv[2]) if len(sys.argv) > 2 else font_dir / "code-points"
    out_dir.mkdir(parents=True, exist_ok=True)
    for _array, file in FONTS:
        names = name_map(font_dir / file)
        out = out_dir / (Path(file).stem + ".txt")
        out.write_text("".join(f"{n} {cp:x}\n" for n, cp in names.items()), encoding="utf-8")
        print(f"wrote {out} ({len(names)} names)")


if __name__ == "__main__":
    main()
