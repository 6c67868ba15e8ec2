#!/usr/bin/python3
# Makes the small fonts of the font chooser tests from DejaVu Sans (fonts-dejavu-core): a few
# glyphs each, renamed so that the family names test the chooser's limits. Needs python3-fonttools;
# the tests use the committed files and do not run this.
import os
from fontTools import subset
from fontTools.ttLib import TTFont

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
LATIN = list(range(0x20, 0x7F)) + list(range(0xC0, 0x100))
GREEK = list(range(0x370, 0x400))

FONTS = [
    ("font-31.ttf", "KIV Test Sans Long Name 31 Char", LATIN),   # just fits a face name
    ("font-32.ttf", "KIV Test Sans Long Name 32 Chars", LATIN),  # one character too long
    ("font-omega.ttf", "KIV Test \u03a9mega", LATIN),            # outside Windows-1252
    ("font-umlaut.ttf", "KIV Test S\u00fc\u00df", LATIN),        # Windows-1252 beyond ASCII
    ("font-greek.ttf", "KIV Test Greek Only", GREEK),            # no Latin letters
]

for file, family, codepoints in FONTS:
    font = TTFont(SOURCE)
    options = subset.Options()
    options.hinting = False
    options.layout_features = []
    options.drop_tables += ["GPOS", "GSUB", "GDEF", "kern", "FFTM"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    sub = subset.Subsetter(options)
    sub.populate(unicodes=codepoints)
    sub.subset(font)
    name = font["name"]
    name.names = [n for n in name.names if n.nameID not in (1, 2, 3, 4, 6, 16, 17)]
    postscript = "KIVTest" + str(abs(hash(family)) % 100000)
    for platform, encoding, language in ((3, 1, 0x409), (1, 0, 0)):
        for name_id, text in ((1, family), (2, "Book"), (3, family + " test"), (4, family),
                              (6, postscript)):
            if platform == 1 and any(ord(c) > 127 for c in text):
                continue
            name.setName(text, name_id, platform, encoding, language)
    if codepoints is GREEK:
        os2 = font["OS/2"]
        os2.ulCodePageRange1 = 1 << 3  # 1253 Greek
        os2.ulCodePageRange2 = 0
        os2.ulUnicodeRange1 = 1 << 7   # Greek and Coptic
        os2.ulUnicodeRange2 = os2.ulUnicodeRange3 = os2.ulUnicodeRange4 = 0
    font.save(os.path.join(HERE, file))
    print(file, family, os.path.getsize(os.path.join(HERE, file)))
