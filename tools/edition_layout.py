"""How the sample edition's book.txt is laid out around the segment table.

Every line with segments is its segments and separators, one closing mark and
the CR; the lines without segments are the title page's blank lines, chapter
headings with a blank line before them, and scene breaks.  With that rule the
length of every line follows from the table, and so does the first cell of each
chapter heading (a cell per UTF-16 code unit, the CR included).
"""

# First cell of each chapter as the chapter menu jumps to it.
CHAPTER_START_CELLS = (0, 29222, 69129, 94573, 113738, 175654, 198987, 208107,
                       234348, 270865)
# Line at each of those cells: chapter 1 opens on the title line itself.
CHAPTER_LINES = (0, 166, 332, 489, 599, 1029, 1147, 1206, 1390, 1590)
NUMBER_WORDS = ("One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight",
                "Nine", "Ten")
FIRST_HEADING_LINE = 11               # "Chapter One", after the title page
TITLE_PAGE_BLANKS = (2, 4, 6, 8, 10)
SCENE_BREAK = "* * *"
# Cover pictures stand after these lines.
PICTURE_LINES = (916, 1589)


def heading_text(line):
    if line == FIRST_HEADING_LINE:
        return "Chapter One"
    return "Chapter " + NUMBER_WORDS[CHAPTER_LINES.index(line)]


def blank_lines():
    return set(TITLE_PAGE_BLANKS) | {line - 1 for line in CHAPTER_LINES[1:]}


def heading_lines():
    return {FIRST_HEADING_LINE} | set(CHAPTER_LINES[1:])


def segmentless_text(line):
    """Text (without CR) of a line that has no segments."""
    if line in blank_lines():
        return ""
    if line in heading_lines():
        return heading_text(line)
    return SCENE_BREAK


def line_lengths(line_count, last_char_of_line):
    """Length of every line in code units, CR included.

    last_char_of_line maps each line with segments to the last character of
    its last segment; such a line is that text, one closing mark and the CR.
    """
    lengths = []
    for line in range(line_count):
        if line in last_char_of_line:
            lengths.append(last_char_of_line[line] + 3)
        else:
            lengths.append(len(segmentless_text(line)) + 1)
    return lengths


def line_start_cells(lengths):
    starts, cell = [], 0
    for length in lengths:
        starts.append(cell)
        cell += length
    return starts
