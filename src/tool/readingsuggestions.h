#pragma once

// The words near a word that a look-up finds nothing for, and the line that offers them.

#include "dict/lookupsink.h"
#include "text/caselessrules.h"
#include "tool/readingcommands.h"
#include "tool/readingsinks.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ReadingCommands {
// A word's distance from the query (NearWordRule::distance).
struct Distance
{
    int edits;
};

// The words near a word, each with its distance from it, worked out on the scan's threads.
class NearWordsSink : public PreparingSink<Distance>
{
public:
    NearWordsSink(const NearWordRule &rule, std::string_view query)
        : m_rule(rule)
        , m_query(CaseFolding::folded(query))
    {
    }
    bool mayChangeFile() const override { return false; }
    Distance prepareWord(std::string_view word) const override { return {m_rule.distance(word)}; }
    void foundWith(const Find &find, Distance distance) override
    {
        m_words.push_back({distance.edits, std::string(find.word)});
    }

    // `first` (the base a form of the query reached), then the nearest, then those that share
    // the longest start with the query, then in the word list's order, each word once, as
    // shown; with `cyrillic`, only words that hold a Cyrillic letter.
    std::vector<std::string> nearest(std::size_t count, bool cyrillic, const std::string *first = nullptr);

private:
    const NearWordRule &m_rule;
    std::string m_query; // folded
    std::vector<std::pair<int, std::string>> m_words;
};

// Takes a PrefixOrNearRule's matches apart: the words that begin with the prefix to its
// finds, the others to the words near it.
class PrefixOrNearSink : public PreparingSink<std::optional<Distance>>
{
public:
    PrefixOrNearSink(std::string prefix, Finds &finds, const NearWordRule &near)
        : m_prefix(prefix)
        , m_finds(std::move(prefix), finds)
        , m_near(near, m_prefix)
        , m_rule(near)
    {
    }
    bool mayChangeFile() const override { return false; }
    // No distance for a word that begins with the prefix.
    std::optional<Distance> prepareWord(std::string_view word) const override
    {
        if (DictSearch::beginsWith(word, m_prefix))
            return std::nullopt;
        return Distance{m_rule.distance(word)};
    }
    void foundWith(const Find &find, std::optional<Distance> distance) override
    {
        if (distance)
            m_near.foundWith(find, *distance);
        else
            m_finds.found(find);
    }
    NearWordsSink &near() { return m_near; }

private:
    std::string m_prefix;
    FoundWordsSink m_finds;
    NearWordsSink m_near;
    const NearWordRule &m_rule;
};

// "perhaps: " and the stored words nearest to the query, when there are any. A Russian word is
// offered only Russian ones, and without them is pointed to search, which finds it in the
// translations.
void suggest(const ReadingCommands::Query &query, NearWordsSink &near, const std::string *first,
             const ReadingCommands::Output &output);
} // namespace ReadingCommands
