#!/usr/bin/env python3
"""Generates the glyph tables of src/raster/fonts/ from Debian's font data.

  8x16 text glyphs: FullGreek-VGA16, with four glyphs from Uni2-VGA16
  8x8 graphics font: Uni2-VGA8, with five glyphs drawn here
  Triplex strokes:   rowmant.jhf (Roman triplex), characters 32..126

Run: python3 tools/make_fonts.py [output folder]  (default src/raster/fonts)
"""
import gzip
import os
import struct
import sys

CONSOLE_FONTS = "/usr/share/consolefonts"
HERSHEY = "/usr/share/hershey-fonts/rowmant.jhf"

# Code page 437 to Unicode, with the graphic characters of the control codes.
CP437 = [
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
] + list(range(0x20, 0x7F)) + [0x2302] + [
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
]
assert len(CP437) == 256
# The console fonts file the two triangles 10h and 11h under their other names.
ALTERNATES = {0x25BA: 0x25B6, 0x25C4: 0x25C0}

# Glyphs that Uni2-VGA8 lacks, drawn here row by row ('#' = pixel).
DRAWN_8X8 = {
    0x9E: ["###.....", "#..#....", "#..#.#..", "###.###.", "#....#..", "#....#.#", "#.....#.", "........"],  # peseta
    0xA9: ["........", "........", "######..", "##......", "##......", "........", "........", "........"],  # reversed not
    0xEC: ["........", "........", ".##.##..", "#..#..#.", "#..#..#.", ".##.##..", "........", "........"],  # infinity
    0xEF: ["..###...", ".##.##..", "##...##.", "##...##.", "##...##.", "##...##.", "........", "........"],  # intersection
    0xF0: ["........", "#######.", "........", "#######.", "........", "#######.", "........", "........"],  # identical to
}


def read_psf(name):
    """Returns (height, glyphs, unicode -> glyph index) of a PSF1 or PSF2 font."""
    data = gzip.open(os.path.join(CONSOLE_FONTS, name + ".psf.gz")).read()
    mapping = {}
    if data[:2] == b"\x36\x04":
        mode, height = data[2], data[3]
        count = 512 if mode & 1 else 256
        glyphs = [data[4 + i * height:4 + (i + 1) * height] for i in range(count)]
        pos = 4 + count * height
        if mode & 2:
            for index in range(count):
                seq = False
                while True:
                    (u,) = struct.unpack_from("<H", data, pos)
                    pos += 2
                    if u == 0xFFFF:
                        break
                    if u == 0xFFFE:
                        seq = True
                    elif not seq:
                        mapping.setdefault(u, index)
        return height, glyphs, mapping
    magic, _, header, flags, count, size, height, width = struct.unpack_from("<8I", data)
    assert magic == 0x864AB572 and width == 8 and size == height
    glyphs = [data[header + i * size:header + (i + 1) * size] for i in range(count)]
    pos = header + count * size
    if flags & 1:
        for index in range(count):
            seq = False
            while data[pos] != 0xFF:
                if data[pos] == 0xFE:
                    seq = True
                    pos += 1
                    continue
                b = data[pos]
                n = 1 if b < 0x80 else 2 if b < 0xE0 else 3 if b < 0xF0 else 4
                ch = data[pos:pos + n].decode("utf-8")
                pos += n
                if not seq:
                    mapping.setdefault(ord(ch), index)
            pos += 1
    return height, glyphs, mapping


def cp437_glyphs(primary, fallback, from_fallback, drawn, height):
    h1, g1, m1 = read_psf(primary)
    assert h1 == height
    sources = [(g1, m1)]
    if fallback:
        h2, g2, m2 = read_psf(fallback)
        assert h2 == height
        sources.append((g2, m2))
    table = []
    for code, u in enumerate(CP437):
        if code == 0:
            table.append(bytes(height))
            continue
        if code in drawn:
            rows = drawn[code]
            table.append(bytes(int(r.replace(".", "0").replace("#", "1"), 2) for r in rows))
            continue
        order = sources[::-1] if code in from_fallback else sources
        for glyphs, mapping in order:
            found = mapping.get(u, mapping.get(ALTERNATES.get(u, -1)))
            if found is not None:
                table.append(glyphs[found])
                break
        else:
            raise SystemExit(f"no glyph for {code:02X}h (U+{u:04X}) in {primary}")
    if fallback:  # the 8x16 table: only 0, blank and 255 look alike
        assert len(set(table)) == 254, f"{primary}: the glyphs must be distinct"
    return table


def read_hershey():
    """Returns 95 glyphs (left, right, strokes), strokes a list of point lists."""
    lines = open(HERSHEY).read().split("\n")
    records, current = [], ""
    for line in lines:
        if not line.strip():
            continue
        if current:
            current += line
        else:
            current = line
        count = int(current[5:8])
        if len(current) >= 8 + 2 * count:
            records.append(current[:8 + 2 * count])
            current = ""
    assert len(records) >= 95, len(records)
    glyphs = []
    for rec in records[:95]:  # the file adds a degree sign after '~'

        body = rec[8:]
        left, right = ord(body[0]) - ord("R"), ord(body[1]) - ord("R")
        strokes, stroke = [], []
        for i in range(2, len(body), 2):
            pair = body[i:i + 2]
            if pair == " R":
                if stroke:
                    strokes.append(stroke)
                stroke = []
            else:
                stroke.append((ord(pair[0]) - ord("R"), ord(pair[1]) - ord("R")))
        if stroke:
            strokes.append(stroke)
        glyphs.append((left, right, strokes))
    return glyphs


CONSOLE_NOTICE = """\
// The console fonts of Debian's console-setup-linux are public domain ("All
// console fonts are public domain by nature."). Their 8x16 and 8x8 VGA source
// fonts carry this notice:
//
// Copyright (c) 2000, 2001 by Dmitry Bolkhovityanov.  All Rights Reserved.
//
// Permission is hereby granted, free of charge, to any person obtaining a copy
// of this software and associated documentation files (the "Software"), to deal
// in the Software without restriction, including without limitation the rights
// to use, copy, modify, merge, publish, distribute, sublicense, and/or sell
// copies of the Software, and to permit persons to whom the Software is
// furnished to do so, subject to the following conditions:
//
// The above copyright notice and this permission notice shall be included in
// all copies or substantial portions of the Software.
//
// THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR
// IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,
// FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT.  IN NO EVENT SHALL THE
// XFREE86 PROJECT BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER LIABILITY, WHETHER
// IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM, OUT OF OR IN
// CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE SOFTWARE.
//
// Except as contained in this notice, the name of Dmitry Bolkhovityanov
// shall not be used in advertising or otherwise to promote the sale, use
// or other dealings in this Software without prior written authorization
// from the Dmitry Bolkhovityanov.
"""

HERSHEY_NOTICE = """\
// Stroke data converted from rowmant.jhf of Debian's hershey-fonts-data.
//
// The Hershey Fonts were originally created by Dr. A. V. Hershey while working
// at the U. S. National Bureau of Standards.
//
// The format of the Font data in this distribution was originally created by
//   James Hurt
//   Cognition, Inc.
//   900 Technology Park Drive
//   Billerica, MA 01821
//   (mit-eddie!ci-dandelion!hurt)
"""


def write_bitmap(path, name, table, height, source):
    with open(path, "w") as out:
        out.write(f"// Generated by tools/make_fonts.py from {source}; do not edit.\n")
        out.write(CONSOLE_NOTICE)
        out.write('#include "raster/fonts/fonts.h"\n\nnamespace kd::fonts {\n\n')
        out.write(f"const uint8_t {name}[256][{height}] = {{\n")
        for code, glyph in enumerate(table):
            out.write("    {" + ", ".join(f"0x{b:02X}" for b in glyph) + f"}},  // {code:02X}\n")
        out.write("};\n\n}  // namespace kd::fonts\n")


def write_triplex(path, glyphs):
    points, index = [], []
    for left, right, strokes in glyphs:
        first = len(points)
        for stroke in strokes:
            for i, (x, y) in enumerate(stroke):
                points.append((x, y, 1 if i == 0 else 0))
        index.append((left, right, first, len(points) - first))
    with open(path, "w") as out:
        out.write("// Generated by tools/make_fonts.py from rowmant.jhf; do not edit.\n")
        out.write(HERSHEY_NOTICE)
        out.write('#include "raster/fonts/fonts.h"\n\nnamespace kd::fonts {\n\n')
        out.write(f"const TriplexPoint TriplexPoints[{len(points)}] = {{\n")
        for i in range(0, len(points), 6):
            row = points[i:i + 6]
            out.write("    " + " ".join(f"{{{x}, {y}, {m}}}," for x, y, m in row) + "\n")
        out.write("};\n\n")
        out.write("const TriplexGlyph TriplexGlyphs[95] = {\n")
        for code, (left, right, first, count) in enumerate(index):
            out.write(f"    {{{left}, {right}, {first}, {count}}},  // {chr(32 + code)!r}\n")
        out.write("};\n\n}  // namespace kd::fonts\n")


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src", "platform", "fonts")
    vga16 = cp437_glyphs("FullGreek-VGA16", "Uni2-VGA16", {0x86, 0x8D, 0x8F, 0x95}, {}, 16)
    vga8 = cp437_glyphs("Uni2-VGA8", None, set(), DRAWN_8X8, 8)
    write_bitmap(os.path.join(folder, "vga8x16.cpp"), "Vga8x16", vga16, 16, "FullGreek-VGA16 and Uni2-VGA16")
    write_bitmap(os.path.join(folder, "vga8x8.cpp"), "Vga8x8", vga8, 8, "Uni2-VGA8")
    write_triplex(os.path.join(folder, "triplex.cpp"), read_hershey())
    title = "Simulating  Interacting  Galaxies"
    glyphs = read_hershey()
    units = sum(glyphs[ord(c) - 32][1] - glyphs[ord(c) - 32][0] for c in title)
    print(f"title advance: {units} units")


if __name__ == "__main__":
    main()
