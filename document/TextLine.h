#pragma once

#include "base/WideString.h"

// The code units of one line of "book.txt", without a terminator; the CR that
// preceded the LF stays as the last unit.
class LineText : public BoundedArray<wchar_t> {};

class WordSpan {
public:
    WordSpan() = default;
    virtual ~WordSpan() = default;
    unsigned Start() const { return start; }
    unsigned Length() const { return length; }
    void Set(unsigned s, unsigned n) { start = s; length = n; }

private:
    unsigned start = 0;
    unsigned length = 0;
};

// First and last code unit of a piece of a line, both inclusive.
class TextRange {
public:
    TextRange() = default;
    virtual ~TextRange() = default;
    int First() const { return first; }
    int Last() const { return last; }
    void Set(int f, int l) { first = f; last = l; }

private:
    int first = 0;
    int last = 0;
};

// One translated piece of a line: the translation's code units and the range
// of the line they translate. Line and translation are given by where it stands.
class Phrase : public BoundedArray<wchar_t>, public TextRange {};

class PhraseList : public BoundedArray<Phrase> {
public:
    // Inert: part of the list's record, set with every list; nothing reads it.
    unsigned char flag = 1;
};

class PhraseListArray : public BoundedArray<PhraseList> {};
class WordSpanArray : public BoundedArray<WordSpan> {};

// Inert: a line's record keeps room for lists of strings and one more text
// beside its translations; no file fills them and nothing but the document's
// list total reads them.
class StringList : public BoundedArray<WideString> {
public:
    int reserved[4] = {0, 0, 0, 0};
};
class StringListArray : public BoundedArray<StringList> {};

struct TextLineExtra {
    WideString text;
    int value = 0;
    unsigned char flag = 0;
};

class TextLine {
public:
    TextLine() = default;
    TextLine(const TextLine&) = delete;
    TextLine& operator=(const TextLine&) = delete;
    virtual ~TextLine() = default;

    LineText& Text() { return text; }
    const LineText& Text() const { return text; }
    // The cells that the page gives this line, from its start cell on: one
    // per unit of its text, so that character c stands in the line's start
    // cell plus c, and one more when no CR closes the line (it ends with LF
    // alone, or is the book's last line without a line end): every word,
    // the last one too, is followed by a gap cell, and here no closing unit
    // has a cell for it. So a blank line takes one cell whether its end is
    // CR LF or LF alone, and a book has the same cells whatever ends its
    // lines. Only the empty line that no line end closes (the one after the
    // book's last line end, or an empty book's one line) takes none.
    unsigned CellCount() const {
        const unsigned length = text.count;
        if (length == 0) return closedByLineEnd ? 1 : 0;
        return text.At(length - 1) == L'\r' ? length : length + 1;
    }
    // The loader says whether an LF ended the line in the file.
    void SetClosedByLineEnd(bool closed) { closedByLineEnd = closed; }
    WordSpanArray& Words() { return words; }
    const WordSpanArray& Words() const { return words; }
    StringListArray& StringLists() { return stringLists; }
    const StringListArray& StringLists() const { return stringLists; }
    PhraseListArray& Translations() { return translations; }
    // Each level falls back on its own: a bad translation index gives an
    // empty list, whose every phrase is the empty phrase with range 0 to 0.
    PhraseList& Translation(unsigned i) { return translations.At(i); }
    ::Phrase& Phrase(unsigned i, unsigned j) { return translations.At(i).At(j); }

private:
    LineText text;
    WordSpanArray words;
    StringListArray stringLists;
    PhraseListArray translations;
    // Inert, as are the string lists and the extra: never sized or read.
    PhraseListArray spareTranslations;
    TextLineExtra extra;
    bool closedByLineEnd = false;
};
