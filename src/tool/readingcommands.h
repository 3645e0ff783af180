#pragma once

// What lookup and search find and print, apart from their command lines: the tool's commands
// parse their options and hand the words over here, stored bytes ready. It needs neither Qt
// nor a parsed command line, so that whatever runs a look-up gives the same output.
//
// Output is UTF-8, handed to `out` (standard output) a piece at a time and to `err` (standard
// error) a line at a time, the line break included. A failure of the dictionary file is raised
// as DictIoError.

#include "dict/dictionary.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ReadingCommands {
using Write = std::function<void(std::string_view)>;

struct Output
{
    Write out;
    Write err;
};

// A word as the user gave it (UTF-8), and its stored bytes; none when no stored word can hold
// it.
struct Query
{
    std::string given;
    std::optional<std::string> stored;
};

struct LookupRequest
{
    std::vector<Query> queries;
    bool ignoreCase = false;
    // Only the translation of the one word.
    bool translationOnly = false;
    // One JSON object a word, a line each.
    bool json = false;
    // The words near the one word given, on a miss.
    bool suggest = true;
    // Each word answered under its header, as several are, also when this batch holds one:
    // words that come in batches, as from standard input.
    bool several = false;
    // Answers were printed before this batch: its first header is set off by a blank line.
    bool after = false;
};

// The words that begin with each query, in the word list's order, and the translation of the
// word that equals it, as the window shows them; returns the exit code: 1 when no query found
// a word (with translationOnly, when the word has no translation).
int lookup(const Dictionary &dictionary, const LookupRequest &request, const Output &output);

struct SearchRequest
{
    Query text;
    bool inWords = false;
    // At most this many entries, the first in the word list's order; 0 for all.
    std::int64_t limit = 0;
    bool json = false;
};

// The entries whose translation (or word) holds the text, case aside, in the word list's
// order; returns 1 when none does.
int search(Dictionary dictionary, const SearchRequest &request, const Output &output);

// The whole article of `word`: the translation of the last record whose word is `word`, and
// those of its parts, the records right after it whose words are parts of it (Articles), in
// order, joined as Articles::appendPart joins them. Nothing when no record has the word.
std::optional<std::string> article(DictFile &file, std::string_view word);

// The words of `lookup -`, one a line, read from standard input as they come: each batch is
// the lines at hand, so that a program that writes a word and waits for its answer gets it,
// and a file or a full pipe is still answered a few thousand lines a scan.
class InputLines
{
public:
    struct Line
    {
        std::int64_t number; // counted from 1
        // Without its line ending (LF or CR LF) and the spaces and tabs around it.
        std::string text;
    };

    // Waits for a whole line, or the end of the input, then takes every whole line that is
    // there too: the next batch, or nothing at the end. A last line without its LF is a line.
    // Raises DictIoError when standard input cannot be read.
    std::optional<std::vector<Line>> next();

private:
    std::string m_pending;
    std::int64_t m_lines = 0;
    bool m_ended = false;
};

// `utf8` for a line of its own, as the word list shows a word: a control character as U+FFFD.
std::string oneLine(std::string_view utf8);

// The line of `text` around the byte `at` (its lines end at CR LF, LF or CR).
std::string_view lineAround(std::string_view text, std::size_t at);
// Standard output is handed on in pieces of about this size, so that a batch of words or a
// search of most records is never held whole. A pipe holds as much; a bigger piece would only
// be more memory to touch, each page of which costs the system a fault the first time.
constexpr std::size_t OutputPiece = 1 << 16;
// A search that most records match holds each whole until it is handed over: at most this
// many records' worth (about 20 MB) at a time (Dictionary::setScanWindow). It costs a search
// nothing measurable, where a look-up, whose matches are words, would wait for each hand-over.
constexpr std::int64_t SearchScanWindow = 65536;
// Hands `out` on to standard output once it holds a piece's worth, so that a long answer is
// never held whole.
void flushFull(std::string &out, const Output &output);

// Whether `utf8` holds a Cyrillic letter: a word the dictionary's English words cannot begin
// with, which search finds in the translations.
bool holdsCyrillic(std::string_view utf8);
} // namespace ReadingCommands
