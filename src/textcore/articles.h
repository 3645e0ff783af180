#pragma once

// Articles: a word's record and the parts that follow it ("go", "go (02)", "go (03)", ...),
// which an import stores where an entry is longer than a record. An article is what the
// readers outside the window take as one entry: the tool's look-up of a translation, and the
// exports for StarDict, dictd and Anki. Two articles of one word (homonyms, or the user's
// record beside a dictionary's) stay two.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Articles {
// Whether `candidate` is the word of a later part of an article of `headword`: the headword, a
// space and the part's number in brackets ("go (02)").
bool isPartOf(std::string_view candidate, std::string_view headword);

// Appends the translation of a part, without its running head, to the text of its article so
// far, stored bytes both. The
// import cuts a part where a line begins (the part then begins with a sense, item or homonym
// marker: 2) 3. б) II n 2:) or, in a sense longer than a record, between two words; the two are
// joined with a line break or a space accordingly.
void appendPart(std::string &article, std::string_view part);
// What appendPart puts before `part`: a line break ("\r\n") or a space.
std::string_view separatorBefore(std::string_view part);

// The running head of a part that begins with `part` after the article's text `before`: the
// homonym's numeral and the part of speech the part belongs to ("II n.", "v.", "I"), taken
// from the last of them `before` names, so that the part says on its own whose senses it
// holds. None where the part begins with a homonym's numeral, or names its part of speech
// and the article has no homonyms, or where `before` names neither.
std::string runningHead(std::string_view before, std::string_view part);
// `piece`, a stored part that follows the article's text `before`, without the line of its
// running head, if it begins with one.
std::string_view withoutRunningHead(std::string_view before, std::string_view piece);

// Whether `c` may be the letter of a lettered item (a), а)): Latin, or Cyrillic as stored.
bool isItemLetter(char c);

// An article as the records it is made of: its word, that of its first record, and its
// records' words and translations in order.
struct Article
{
    std::string word;
    std::vector<std::pair<std::string, std::string>> records;
};

// Takes records in file order and hands on each article whole once it has ended: at the next
// record that is not its part, and at finish().
class Collector
{
public:
    using Sink = std::function<void(const Article &article)>;
    explicit Collector(Sink sink)
        : m_sink(std::move(sink))
    {
    }
    void add(std::string_view word, std::string_view translation);
    void finish();

private:
    Sink m_sink;
    Article m_article;
    bool m_open = false;
};
} // namespace Articles
