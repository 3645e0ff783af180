#pragma once

// The sinks of the reading commands' scans: a look-up's finds for one word or for a batch of
// words, and a search's matching lines.

#include "dict/lookupsink.h"
#include "text/caselessrules.h"
#include "text/wordorder.h"
#include "tool/readingcommands.h"
#include "tool/readingrules.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ReadingCommands {
// A look-up's finds for one word, as the window has them: every word that begins with it,
// and the translation of the last record whose word equals it; case aside, that of the last
// record whose word equals it byte for byte, if one does, else of the last that equals it.
struct Finds
{
    std::vector<std::string> words;
    std::optional<std::string> exact;
    std::optional<std::string> last;
    std::string lastWord; // the word of the record `last` is the translation of

    const std::optional<std::string> &translation() const { return exact ? exact : last; }
};

// The finds of one word, or with case aside.
class FoundWordsSink : public LookupSink
{
public:
    FoundWordsSink(std::string prefix, Finds &finds)
        : m_prefix(std::move(prefix))
        , m_finds(finds)
    {
    }
    void found(const Find &find) override
    {
        if (find.record) {
            const DictEntry &entry = *find.record;
            if (entry.word() == m_prefix) {
                m_finds.exact = std::string(entry.translation());
            } else {
                m_finds.last = std::string(entry.translation());
                m_finds.lastWord = std::string(entry.word());
            }
        }
        m_finds.words.emplace_back(find.word);
    }
    bool mayChangeFile() const override { return false; }

private:
    std::string m_prefix;
    Finds &m_finds;
};

// Hands each match of an AnyPrefixRule to the finds of every word it begins with; case aside,
// a word equal to a query but for case gives its `last` translation, as FoundWordsSink does.
class BatchSink : public LookupSink
{
public:
    BatchSink(const BatchWords &words, const std::vector<ReadingCommands::Query> &queries, std::vector<Finds> &finds)
        : m_words(words)
        , m_queries(queries)
        , m_finds(finds)
    {
    }
    void found(const Find &find) override
    {
        const std::string_view word = find.word;
        const Folded folded(word, m_words.fold());
        m_words.eachBeginning(folded.view(), [&](const BatchWords::Entry &beginning) {
            const bool whole = find.record && beginning.word.size() == word.size();
            for (const std::size_t query : beginning.queries) {
                Finds &finds = m_finds[query];
                if (whole && word == *m_queries[query].stored) {
                    finds.exact = std::string(find.record->translation());
                } else if (whole) {
                    finds.last = std::string(find.record->translation());
                    finds.lastWord = std::string(word);
                }
                finds.words.emplace_back(word);
            }
        });
    }
    bool mayChangeFile() const override { return false; }

private:
    const BatchWords &m_words;
    const std::vector<ReadingCommands::Query> &m_queries;
    std::vector<Finds> &m_finds;
};

// Each match's word and what is shown of its translation (the line that holds the text, the
// first line, or all of it), kept one after another in pieces of a fixed size that are never
// moved, with the word's sort key worked out on the scan's threads. A buffer that grew as one
// would copy what it holds at each growth, which for a search that most records match is
// the whole file's text several times.
class MatchedLinesSink : public PreparingSink<WordOrder::QuickKey>
{
public:
    enum class Shown { LineHolding, FirstLine, Whole };
    struct Found
    {
        std::uint64_t key;
        std::size_t word; // where the word begins, counted across the pieces; the text follows it
        std::uint8_t wordLength;
        std::uint8_t textLength;
    };

    MatchedLinesSink(const ContainsRule &rule, Shown shown)
        : m_rule(rule)
        , m_shown(shown)
    {
    }
    void foundWith(const Find &find, WordOrder::QuickKey key) override
    {
        if (!find.record)
            return;
        const DictEntry &entry = *find.record;
        const std::string_view translation = entry.translation();
        const std::string_view text =
            m_shown == Shown::Whole
                ? translation
                : ReadingCommands::lineAround(translation, m_shown == Shown::FirstLine ? 0 : m_rule.find(translation));
        const std::string_view word = entry.word();
        if (m_pieces.empty() || m_pieces.back().size() + word.size() + text.size() > Piece) {
            m_pieces.emplace_back();
            m_pieces.back().reserve(Piece);
        }
        std::string &piece = m_pieces.back();
        found.push_back({key.value, (m_pieces.size() - 1) * Piece + piece.size(),
                         static_cast<std::uint8_t>(word.size()), static_cast<std::uint8_t>(text.size())});
        piece.append(word).append(text);
    }
    bool mayChangeFile() const override { return false; }
    WordOrder::QuickKey prepareWord(std::string_view word) const override { return {WordOrder::quickKey(word)}; }

    std::string_view word(const Found &f) const { return bytes(f).substr(0, f.wordLength); }
    std::string_view text(const Found &f) const { return bytes(f).substr(f.wordLength, f.textLength); }

    std::vector<Found> found;

private:
    // A record's word and translation fit many times over.
    static constexpr std::size_t Piece = 1 << 16;
    std::string_view bytes(const Found &f) const
    {
        return std::string_view(m_pieces[f.word / Piece]).substr(f.word % Piece);
    }

    const ContainsRule &m_rule;
    Shown m_shown;
    std::vector<std::string> m_pieces;
};
} // namespace ReadingCommands
