"""The sample edition's two cover pictures, as 24-bit BMP files.

Picture 0 ("mrgn_1.bmp") stands after line 916 and picture 1 ("mrgn_3.bmp")
after line 1589, each 300 px from the left, 30 px below where the next line
would start, with 650 and 820 px before the next line.  Each is 600 px wide,
so it ends at x = 900, inside the text's right limit (1120 on a 1280 px
desktop), and 600 and 770 px high, leaving 20 px above the next line.

Each picture holds one large block of a colour that appears nowhere else on
the page, so that a screenshot shows where the picture was drawn; KEY_BLOCK
is where that block lies inside the picture.
"""
import struct

PICTURES = [
    dict(file="mrgn_1.bmp", after_line=916, width=600, height=600,
         key_colour=(200, 74, 38), frame_colour=(61, 43, 31), ground_colour=(236, 226, 198)),
    dict(file="mrgn_3.bmp", after_line=1589, width=600, height=770,
         key_colour=(46, 79, 181), frame_colour=(31, 43, 61), ground_colour=(222, 231, 240)),
]
FRAME = 12                      # px of frame on every side
KEY_BLOCK = (100, 150, 400, 300)  # x, y, width, height inside the picture


def pixel_rows(picture):
    """Rows of colours, top row first."""
    width, height = picture["width"], picture["height"]
    kx, ky, kw, kh = KEY_BLOCK
    frame, key, ground = picture["frame_colour"], picture["key_colour"], picture["ground_colour"]
    for y in range(height):
        row = []
        for x in range(width):
            if x < FRAME or y < FRAME or x >= width - FRAME or y >= height - FRAME:
                row.append(frame)
            elif kx <= x < kx + kw and ky <= y < ky + kh:
                row.append(key)
            elif (x + y) // 24 % 2 == 0 and y > ky + kh + 30:
                row.append(frame)                     # stripes below the block
            else:
                row.append(ground)
        yield row


def bmp_bytes(picture):
    """A bottom-up 24-bit BMP with rows padded to four bytes."""
    width, height = picture["width"], picture["height"]
    stride = (width * 3 + 3) & ~3
    bgr = {}
    rows = []
    for row in pixel_rows(picture):
        line = b"".join(bgr.setdefault(c, bytes((c[2], c[1], c[0]))) for c in row)
        rows.append(line + b"\0" * (stride - len(line)))
    body = b"".join(reversed(rows))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(body), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    return header + info + body


def describe():
    return [dict(file=p["file"], after_line=p["after_line"], width=p["width"],
                 height=p["height"], key_colour=list(p["key_colour"]),
                 key_block=dict(zip(("x", "y", "width", "height"), KEY_BLOCK)))
            for p in PICTURES]
