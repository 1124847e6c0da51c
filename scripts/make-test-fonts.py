#!/usr/bin/python3
"""The font folder of the window's tests on Windows' offscreen platform.

Qt's offscreen platform on Windows knows only the font files of one folder
(QT_QPA_FONTDIR), each by the family FreeType reads from it, and no aliases.
This folder holds the files that fontconfig gives the same tests on Linux,
each under the family the tests ask for, so that texts measure alike on both:

- DejaVu Sans as it is;
- DejaVu Sans Condensed, the window's font where "Segoe UI" is missing: its
  file names the family "DejaVu Sans" with the style "Condensed" as well,
  and FreeType reads that name, so only "DejaVu Sans Condensed" is kept;
- Liberation Serif as "Times New Roman", the metric-equal stand-in that
  fontconfig puts for it.

    make-test-fonts.py OUTPUT_DIR

Needs fontTools (the Debian package python3-fonttools).
"""

import os
import sys

from fontTools.ttLib import TTFont

DEJAVU = "/usr/share/fonts/truetype/dejavu"
LIBERATION = "/usr/share/fonts/truetype/liberation2"

# (file, the family the tests ask for; None: as the file names it)
FONTS = [
    (f"{DEJAVU}/DejaVuSans.ttf", None),
    (f"{DEJAVU}/DejaVuSans-Bold.ttf", None),
    (f"{DEJAVU}/DejaVuSansCondensed.ttf", "DejaVu Sans Condensed"),
    (f"{DEJAVU}/DejaVuSansCondensed-Bold.ttf", "DejaVu Sans Condensed"),
    (f"{LIBERATION}/LiberationSerif-Regular.ttf", "Times New Roman"),
    (f"{LIBERATION}/LiberationSerif-Bold.ttf", "Times New Roman"),
]

# The typographic and WWS family and style names, which FreeType prefers to
# the plain family name (1) and style (2).
PREFERRED_NAMES = (16, 17, 21, 22)


def named(source, family):
    font = TTFont(source)
    names = font["name"]
    for name_id in PREFERRED_NAMES:
        names.removeNames(nameID=name_id)
    for record in names.names:
        if record.nameID == 1:
            record.string = family
    return font


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make-test-fonts.py OUTPUT_DIR")
    output = sys.argv[1]
    os.makedirs(output, exist_ok=True)
    for source, family in FONTS:
        target = os.path.join(output, os.path.basename(source))
        font = TTFont(source) if family is None else named(source, family)
        font.save(target)


if __name__ == "__main__":
    main()
