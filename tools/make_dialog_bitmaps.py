#!/usr/bin/python3
"""Writes the two pictures of the dialogs into resources/:

    help_instructions.bmp  266 x 141, 16 colours: the usage instructions of
                           the Help dialog, black text on white
    purchase_cover.bmp     170 x 190, 24 bits: the cover picture of the
                           purchase dialog, drawn from plain shapes

    tools/make_dialog_bitmaps.py [OUTPUT_FOLDER]   (default: resources/)

Run by hand when a text or the design changes; the bitmaps themselves are
committed, so the build needs neither this tool nor its packages
(Debian's python3 with python3-pil, and fonts-dejavu-core). The output is the
same on every run.
"""
import os
import struct
import sys

from PIL import Image, ImageDraw, ImageFont, ImageOps

FONT_FOLDER = "/usr/share/fonts/truetype/dejavu"

HELP_SIZE = (266, 141)
HELP_PARAGRAPHS = [
    "Click into the text with the left mouse button to view a translation. "
    "Click again to hide it.",
    "Click with the right mouse button to listen to the narration. "
    "Click again to stop it.",
]
HELP_MARGIN = 8
HELP_FONT_SIZE = 15
HELP_PARAGRAPH_GAP = 10

# The standard 16-colour palette; the help text uses black and white (the
# two greys would only matter for smoothed letters).
PALETTE16 = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
             (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
             (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BLACK, LIGHT_GREY, DARK_GREY, WHITE = 0, 7, 8, 15

COVER_SIZE = (170, 190)


def font(name, size):
    return ImageFont.truetype(os.path.join(FONT_FOLDER, name), size)


def wrap(draw, text, face, width):
    """The words of `text` in lines no wider than `width` pixels."""
    lines, line = [], ""
    for word in text.split():
        candidate = word if not line else line + " " + word
        if draw.textlength(candidate, font=face) <= width:
            line = candidate
        else:
            lines.append(line)
            line = word
    if line:
        lines.append(line)
    return lines


def help_picture():
    """Grey levels of the instructions: 0 black ink, 255 white paper. The
    paragraphs are written left-aligned, and their ink, as one block, stands
    in the middle of the picture: as far from the left edge as from the
    right, and from the top as from the bottom."""
    width, height = HELP_SIZE
    # Written first on a sheet with room to spare, then cut to its ink.
    sheet = Image.new("L", (width, 2 * height), 255)
    draw = ImageDraw.Draw(sheet)
    draw.fontmode = "1"  # crisp black letters: no grey edges
    face = font("DejaVuSans.ttf", HELP_FONT_SIZE)
    ascent, descent = face.getmetrics()
    line_height = ascent + descent
    y = 0
    for paragraph in HELP_PARAGRAPHS:
        for line in wrap(draw, paragraph, face, width - 2 * HELP_MARGIN):
            draw.text((0, y), line, fill=0, font=face)
            y += line_height
        y += HELP_PARAGRAPH_GAP
    ink = ImageOps.invert(sheet).getbbox()
    block = sheet.crop(ink)
    if block.width > width - 2 * HELP_MARGIN or block.height > height - 2 * HELP_MARGIN:
        sys.exit("the instructions do not fit into %dx%d" % HELP_SIZE)
    picture = Image.new("L", HELP_SIZE, 255)
    # An odd pixel of room goes to the left margin: the Help dialog draws the
    # picture shrunk into its sunken frame, and placed so, every letter still
    # comes out clear there (the end-to-end test reads them).
    picture.paste(block, ((width - block.width + 1) // 2, (height - block.height) // 2))
    return picture


def nearest_grey_index(level):
    if level < 64:
        return BLACK
    if level < 160:
        return DARK_GREY
    if level < 224:
        return LIGHT_GREY
    return WHITE


def bmp_4bit(picture):
    """A 16-colour BMP file of a grey picture."""
    width, height = picture.size
    row_bytes = ((width + 1) // 2 + 3) & ~3
    pixels = picture.load()
    body = bytearray()
    for y in reversed(range(height)):  # bitmaps are stored bottom-up
        row = bytearray()
        for x in range(0, width, 2):
            high = nearest_grey_index(pixels[x, y])
            low = nearest_grey_index(pixels[x + 1, y]) if x + 1 < width else 0
            row.append((high << 4) | low)
        row.extend(bytes(row_bytes - len(row)))
        body.extend(row)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE16)
    return with_headers(width, height, 4, palette, bytes(body), colours=16)


def bmp_24bit(picture):
    width, height = picture.size
    row_bytes = (width * 3 + 3) & ~3
    pixels = picture.load()
    body = bytearray()
    for y in reversed(range(height)):
        row = bytearray()
        for x in range(width):
            r, g, b = pixels[x, y]
            row.extend((b, g, r))
        row.extend(bytes(row_bytes - len(row)))
        body.extend(row)
    return with_headers(width, height, 24, b"", bytes(body), colours=0)


def with_headers(width, height, bits, palette, body, colours):
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(body), 3780, 3780, colours, 0)
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(body), 0, 0, offset)
    return file_header + info + palette + body


def cover_picture():
    """A book cover of our own: a night sky over a gate of pale stone
    in a dark wall, a moon, the title and a large 9."""
    width, height = COVER_SIZE
    picture = Image.new("RGB", COVER_SIZE)
    draw = ImageDraw.Draw(picture)

    def sky(y):  # from deep blue to dusk red
        t = y / (height - 1)
        return (int(20 + 120 * t), int(24 + 30 * t), int(70 - 30 * t))

    for y in range(height):
        draw.line([(0, y), (width, y)], fill=sky(y))
    draw.ellipse([118, 14, 150, 46], fill=(244, 232, 190))
    draw.ellipse([128, 10, 158, 40], fill=sky(25))  # the shadow that makes a crescent
    wall_top = 112
    draw.rectangle([0, wall_top, width, height], fill=(58, 44, 40))
    for x in range(0, width, 14):  # battlements
        draw.rectangle([x, wall_top - 8, x + 7, wall_top], fill=(58, 44, 40))
    draw.rectangle([55, 88, 115, height], fill=(226, 218, 196))  # the gate
    draw.pieslice([55, 60, 115, 120], 180, 360, fill=(226, 218, 196))
    draw.rectangle([68, 104, 102, height], fill=(20, 16, 22))  # its dark opening
    draw.pieslice([68, 84, 102, 124], 180, 360, fill=(20, 16, 22))
    for x in range(72, 100, 7):  # the portcullis
        draw.line([(x, 100), (x, height)], fill=(120, 110, 96), width=2)
    draw.rectangle([0, height - 34, width, height], fill=(24, 20, 26))
    draw.text((width // 2, height - 17), "MARROWGATE", fill=(236, 200, 96),
              font=font("DejaVuSerif-Bold.ttf", 16), anchor="mm")
    draw.text((30, 40), "9", fill=(236, 200, 96), font=font("DejaVuSerif-Bold.ttf", 44), anchor="mm")
    return picture


def main(argv):
    folder = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                                        "resources")
    with open(os.path.join(folder, "help_instructions.bmp"), "wb") as out:
        out.write(bmp_4bit(help_picture()))
    with open(os.path.join(folder, "purchase_cover.bmp"), "wb") as out:
        out.write(bmp_24bit(cover_picture()))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
