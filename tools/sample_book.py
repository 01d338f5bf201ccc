"""The sample edition's text: book.txt and its Russian translation book_t1.txt.

Every segment's range is filled with English words so that it begins on the
first letter of a word and ends on the last letter of one; what stands
between two segments of a line depends on their step:

    step 2   one space                     "... rain | fell ..."
    step 3   a full stop and a space       "... rain. | The ..."
    step 4   a spaced dash                 "... rain — | the ..."
    step 5   an ellipsis and a space       "... rain... | The ..."
    step 14  a bracketed pair of years     "... rain (1847-1912) | the ..."
    step 1   the next segment opens with a dash:     "rain|—and then"
    step 0   both segments hold the dash between them: "rain—" / "—and then"

The dash (U+2014) is not a letter, so on the page it is a word of one
character and a highlight that begins or ends on it shows exactly.  Every line
with segments ends with a closing mark after its last segment; lines without
segments hold the title page's blank lines, chapter headings and scene breaks
(edition_layout.py).
"""
import random

import edition_layout as layout

DASH = "\u2014"
SEPARATORS = {2: " ", 3: ". ", 4: " " + DASH + " ", 5: "... ", 14: " (1847-1912) "}
SENTENCE_ENDING = {3, 5}
CLOSING_MARKS = ".....!?"

# Front matter whose ranges are known: the title (line 0) and its subtitle.
FRONT_MATTER = {
    0: ["The Marrowgate Nine", "Being the Story of a City"],
    1: ["A Novel in Ten Chapters"],
}

WORDS = {
    "det": "the a this that every each some no one his her their our its".split(),
    "adj": ("old cold grey dark long narrow quiet empty wet small bright heavy strange "
            "distant silent broken hidden crooked patient restless careful weary gentle "
            "sudden ancient familiar forgotten crowded yellow wooden bitter low thin "
            "red pale warm late early open shut green brown black white tall young "
            "wide deep slow lost").split(),
    "noun": ("city street river bridge house door window gate lamp rain wind night morning "
             "letter clerk captain doctor stranger sister brother harbour market tower "
             "clock stair corner lantern ledger key coat hat voice station carriage "
             "garden wall roof candle newspaper evening warehouse inspector landlady "
             "promise question answer secret journey quarter alley cellar stone mist "
             "crowd ship man woman boy girl dog cat fire road yard room bed table chair "
             "cup bag box map note bell step hand face eye name word light shadow "
             "book boat dock pier fog smoke").split(),
    "verb": ("walked waited watched turned opened closed crossed followed found kept "
             "carried noticed remembered wondered listened reached climbed answered "
             "asked knocked passed counted studied believed whispered hurried "
             "returned stopped saw met left took held read wrote heard led sent "
             "paid lit lost ran sat set won came went").split(),
    "adv": ("slowly quickly again quietly softly still already almost perhaps never "
            "carefully suddenly finally then soon once often twice").split(),
    "prep": ("in on under over near past across through behind beside toward along into "
             "by at up off round").split(),
    "pron": "he she they we I it nobody everyone".split(),
    "conj": "and but while because until so or yet".split(),
    "neg": "didn't wasn't couldn't wouldn't hadn't never".split(),
}
TEMPLATES = [
    "det adj noun verb prep det noun",
    "pron verb det noun conj pron verb adv",
    "det noun verb prep det adj noun",
    "pron neg verb det noun",
    "adv det noun verb prep det noun conj det noun verb",
    "pron verb prep det noun adv",
    "det adj adj noun verb adv",
    "pron verb det adj noun prep det noun",
    "det noun prep det noun verb",
    "pron verb conj pron verb det noun",
]
FINAL_REACH = 9                   # the last word of a segment is at most this long
KINDS_BY_LENGTH = {}
for _kind, _words in WORDS.items():
    for _word in _words:
        KINDS_BY_LENGTH.setdefault((_kind, len(_word)), []).append(_word)
ANY_BY_LENGTH = {}
for _words in WORDS.values():
    for _word in _words:
        ANY_BY_LENGTH.setdefault(len(_word), []).append(_word)
ANY_BY_LENGTH.setdefault(1, []).append("a")


RUSSIAN = ("город улица река мост дом дверь окно ворота фонарь дождь ветер ночь утро "
           "письмо писарь капитан доктор незнакомец сестра брат гавань рынок башня "
           "часы лестница угол ключ пальто голос тишина вокзал карета сад стена крыша "
           "свеча газета вечер склад инспектор хозяйка обещание вопрос ответ тайна "
           "путь переулок подвал камень туман толпа корабль старый холодный тёмный "
           "длинный тихий пустой мокрый маленький яркий тяжёлый странный далёкий шёл "
           "ждал смотрел повернул открыл закрыл пересёк нашёл держал нёс заметил "
           "вспомнил слушал медленно быстро снова тихо уже почти никогда и но пока "
           "потому в на под над у через за вдоль он она они мы я").split()


class Prose:
    """An endless stream of loosely grammatical sentences, word by word."""

    def __init__(self, rng):
        self.rng = rng
        self.pending = []

    def next_kind(self):
        if not self.pending:
            self.pending = self.rng.choice(TEMPLATES).split()
        return self.pending[0]

    def take(self, longest):
        """(word, ends_sentence) of the next kind, at most `longest` long;
        a word of any kind stands in when none of its kind is short enough."""
        kind = self.next_kind()
        fitting = [w for w in WORDS[kind] if len(w) <= longest]
        if not fitting:
            fitting = [w for w in sorted(ANY_BY_LENGTH.get(1, []) + ANY_BY_LENGTH.get(2, []))
                       if len(w) <= longest]
        self.pending.pop(0)
        return self.rng.choice(fitting), not self.pending

    def take_exact(self, length):
        """The next word, of exactly `length` characters."""
        kind = self.next_kind()
        choices = KINDS_BY_LENGTH.get((kind, length)) or ANY_BY_LENGTH[length]
        self.pending.pop(0)
        return self.rng.choice(choices), not self.pending


def capitalised(word):
    return word[0].upper() + word[1:]


def fill(n, prose, capital):
    """Exactly n characters of words, first and last characters letters.

    Returns (text, capital): whether the next text starts a sentence."""
    parts, remaining = [], n
    while remaining > FINAL_REACH:
        # leave room for a space and a last word of two letters at least
        word, ends = prose.take(remaining - 3)
        mark = "." if ends else ("," if prose.next_kind() == "conj" else "")
        if len(word) + len(mark) + 3 > remaining:
            mark = ""
        parts.append((capitalised(word) if capital or word == "I" else word) + mark)
        remaining -= len(parts[-1]) + 1
        capital = mark == "."
    word, ends = prose.take_exact(remaining)
    parts.append(capitalised(word) if capital or word == "I" else word)
    return " ".join(parts), False


def line_text(line, rows, rng, prose):
    """The text of one line with segments (without CR)."""
    if line in FRONT_MATTER and [r.chars for r in rows] == [len(t) for t in FRONT_MATTER[line]] \
            and all(b.first - a.last == 2 for a, b in zip(rows, rows[1:])):
        return " ".join(FRONT_MATTER[line]) + "."
    chars = [""] * (rows[-1].last + 1)
    capital = True
    for i, row in enumerate(rows):
        step_before = row.first - rows[i - 1].last if i else None
        step_after = rows[i + 1].first - row.last if i + 1 < len(rows) else None
        first, last = row.first, row.last
        if step_before in (0, 1):
            chars[first] = DASH
            first += 1
        if step_after == 0:
            chars[last] = DASH
            last -= 1
        text, capital = fill(last - first + 1, prose, capital)
        chars[first:last + 1] = list(text)
        if step_after is not None and step_after >= 2:
            separator = SEPARATORS.get(step_after, " " + "-" * (step_after - 3) + " ")
            chars[row.last + 1:row.last + step_after] = list(separator)
            capital = step_after in SENTENCE_ENDING
    return "".join(chars) + rng.choice(CLOSING_MARKS)


def book_lines(rows, line_count, seed=1634):
    """Texts of all lines, without their CR LF."""
    rng = random.Random(seed)
    prose = Prose(rng)
    by_line = {}
    for row in rows:
        by_line.setdefault(row.line, []).append(row)
    return [line_text(line, by_line[line], rng, prose) if line in by_line
            else layout.segmentless_text(line) for line in range(line_count)]


def phrases(rows, seed=1105):
    """Russian phrases: (line, first, last, text) over runs of one to three
    segments, cut only where a separator stands between segments, for most
    lines with segments."""
    rng = random.Random(seed)
    by_line = {}
    for row in rows:
        by_line.setdefault(row.line, []).append(row)
    records = []
    for line in sorted(by_line):
        if rng.random() < 0.1:
            continue
        segments = by_line[line]
        start = 0
        while start < len(segments):
            end = start
            size = rng.randint(1, 3)
            while end + 1 < len(segments) and (end - start + 1 < size or
                                               segments[end + 1].first - segments[end].last < 2):
                end += 1
            first, last = segments[start].first, segments[end].last
            words = [rng.choice(RUSSIAN) for _ in range(max(1, (last - first + 1) // 8))]
            records.append((line, first, last, capitalised(" ".join(words)) + "."))
            start = end + 1
    return records


def utf16_file(lines):
    """UTF-16 LE bytes with a byte-order mark; every line ends with CR LF."""
    return "\ufeff".encode("utf-16-le") + "".join(l + "\r\n" for l in lines).encode("utf-16-le")
