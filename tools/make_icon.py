#!/usr/bin/env python3
"""Writes resources/Quilloras.ico: one 32x32 image in 16 colours, an open
book on a dark blue ground. Run by hand when the design changes; the icon
file itself is committed."""
import struct
import sys

SIZE = 32
PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
           (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
           (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BLUE, WHITE, GREY, GOLD = 4, 15, 8, 11


def pixel(x, y):
    """Colour index at (x, y), y counted from the top."""
    if 6 <= y <= 25 and 3 <= x <= 28:
        if x in (15, 16):
            return GREY  # the spine
        if y in (6, 25) or x in (3, 28):
            return GOLD
        if y % 3 == 0 and (5 <= x <= 13 or 18 <= x <= 26):
            return GREY  # lines of text
        return WHITE
    return BLUE


def main(path):
    rows = []
    for y in reversed(range(SIZE)):  # bitmaps are stored bottom-up
        row = bytearray()
        for x in range(0, SIZE, 2):
            row.append((pixel(x, y) << 4) | pixel(x + 1, y))
        rows.append(bytes(row))
    xor_mask = b"".join(rows)
    and_mask = bytes(SIZE * 4)  # fully opaque
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0, len(xor_mask) + len(and_mask), 0, 0, 16, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    image = header + palette + xor_mask + and_mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image), 22)
    with open(path, "wb") as f:
        f.write(directory + image)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "resources/Quilloras.ico")
