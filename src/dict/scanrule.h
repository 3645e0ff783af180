#pragma once

// The rule a scan of the dictionary picks its records by. The look-up's rule is the prefix of
// the word (PrefixRule); the tool's search, its case-blind look-up and its suggestions bring
// rules of their own. A rule is tested on the scan's threads, several records at once, so it
// keeps no state that a test changes, unless atomic and only to spare later tests work whose
// result would not be used.

#include "dict/dictentry.h"
#include "dict/dictsearch.h"

#include <cstdint>
#include <string>
#include <string_view>

class ScanRule
{
public:
    // What the scan hands over of a record (LookupSink::found): nothing; its word and place;
    // or those and the whole record.
    enum class Match : std::uint8_t { None, Word, Record };

    virtual ~ScanRule();
    virtual Match test(const DictEntry &entry) const = 0;
    // The fewest records worth a thread of their own (LookupScan::partsFor). A rule that
    // costs more a record than comparing a word's first bytes (a search through every
    // translation, a distance between words) is worth smaller parts.
    virtual std::int64_t partRecords() const;

    // A rule that looks at nothing of a record but its word says so, and tests the word in
    // testWord: a scan from a mapping of the file (RecordMapping) then touches the words alone.
    // testWord runs inside RecordMapping::guarded, where it may be stopped at any byte of the
    // word, and so keeps the rules written there.
    virtual bool testsWordOnly() const { return false; }
    virtual Match testWord(std::string_view) const noexcept { return Match::None; }
};

// The look-up's rule: every word that begins with the prefix, byte for byte, and whole the
// records whose word equals it.
class PrefixRule final : public ScanRule
{
public:
    explicit PrefixRule(std::string prefix)
        : m_prefix(std::move(prefix))
    {
    }

    Match test(const DictEntry &entry) const override { return testWord(entry.word()); }
    bool testsWordOnly() const override { return true; }
    Match testWord(std::string_view word) const noexcept override
    {
        if (!DictSearch::beginsWith(word, m_prefix))
            return Match::None;
        return word.size() == m_prefix.size() ? Match::Record : Match::Word;
    }

private:
    std::string m_prefix;
};

// The records whose word is `word`, byte for byte, whole.
class WordRule final : public ScanRule
{
public:
    explicit WordRule(std::string word)
        : m_word(std::move(word))
    {
    }

    Match test(const DictEntry &entry) const override { return testWord(entry.word()); }
    bool testsWordOnly() const override { return true; }
    Match testWord(std::string_view word) const noexcept override
    {
        return word == m_word ? Match::Record : Match::None;
    }

private:
    std::string m_word;
};
