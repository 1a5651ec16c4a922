#!/usr/bin/env python3
"""Helper for scripts/compare-screens.sh (standard library only).

  compare <old-dir> <new-dir>
      compares every PNG of <old-dir> with its namesake in <new-dir> pixel for
      pixel; prints one line per picture (the count of differing pixels and
      the first of them) and a summary; exits 1 if any picture differs in
      size or in any pixel, or one is missing
"""

import os
import struct
import sys
import zlib

CHANNELS = {0: 1, 2: 3, 4: 2, 6: 4}  # PNG colour type -> samples per pixel


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read_png(path):
    """The header (width, height, samples per pixel) and the still filtered
    scanlines of an 8-bit, non-interlaced PNG, as the render host writes them."""
    with open(path, "rb") as f:
        blob = f.read()
    if blob[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG file")
    position, header, data = 8, None, b""
    while position < len(blob):
        length, kind = struct.unpack(">I4s", blob[position:position + 8])
        body = blob[position + 8:position + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            data += body
        elif kind == b"IEND":
            break
        position += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in CHANNELS or interlace != 0:
        raise ValueError(path + ": only 8-bit non-interlaced grey, RGB or RGBA pictures are read")
    return (width, height, CHANNELS[colour]), zlib.decompress(data)


def unfiltered_rows(header, scanlines):
    """The pixel rows of filtered scanlines."""
    width, height, step = header
    stride = width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, row = scanlines[start], bytearray(scanlines[start + 1:start + 1 + stride])
        for x in range(stride):
            left = row[x - step] if x >= step else 0
            up = previous[x]
            corner = previous[x - step] if x >= step else 0
            if kind == 1:
                row[x] = (row[x] + left) & 0xFF
            elif kind == 2:
                row[x] = (row[x] + up) & 0xFF
            elif kind == 3:
                row[x] = (row[x] + ((left + up) >> 1)) & 0xFF
            elif kind == 4:
                row[x] = (row[x] + paeth(left, up, corner)) & 0xFF
        rows.append(bytes(row))
        previous = row
    return rows


def differing_pixels(header, old_scanlines, new_scanlines):
    """How many pixels differ, and the first of them (x, y), or None. Equal
    scanlines hold equal pixels; only unequal ones are decoded."""
    if old_scanlines == new_scanlines:
        return 0, None
    width, _, step = header
    count, first = 0, None
    for y, (a, b) in enumerate(zip(unfiltered_rows(header, old_scanlines), unfiltered_rows(header, new_scanlines))):
        if a == b:
            continue
        for x in range(width):
            if a[x * step:(x + 1) * step] != b[x * step:(x + 1) * step]:
                count += 1
                if first is None:
                    first = (x, y)
    return count, first


def compare(old_dir, new_dir):
    names = sorted(name for name in os.listdir(old_dir) if name.endswith(".png"))
    new_names = set(name for name in os.listdir(new_dir) if name.endswith(".png"))
    identical = 0
    for name in names:
        if name not in new_names:
            print("missing  %s" % name)
            continue
        (old_header, old_scanlines), (new_header, new_scanlines) = read_png(os.path.join(old_dir, name)), read_png(os.path.join(new_dir, name))
        if old_header != new_header:
            print("size     %s: %dx%d (%d samples) against %dx%d (%d samples)" % ((name,) + old_header + new_header))
            continue
        count, first = differing_pixels(old_header, old_scanlines, new_scanlines)
        if count == 0:
            identical += 1
            print("same     %s" % name)
        else:
            print("differs  %s: %d pixels, the first at %d, %d" % (name, count, first[0], first[1]))
    for name in sorted(new_names - set(names)):
        print("extra    %s" % name)
    total = len(set(names) | new_names)
    print("%d of %d pictures identical" % (identical, total))
    return identical == total and total > 0


def main(arguments):
    if len(arguments) == 3 and arguments[0] == "compare":
        return 0 if compare(arguments[1], arguments[2]) else 1
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
