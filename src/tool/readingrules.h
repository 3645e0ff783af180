#pragma once

// The rules of the reading commands' scans beside the dictionary's own: several words looked up
// in one scan, and one word's look-up with the words near it.

#include "dict/dictsearch.h"
#include "dict/scanrule.h"
#include "text/casefolding.h"
#include "text/caselessrules.h"
#include "tool/readingcommands.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ReadingCommands {
// The words of a batch, for finding which of them a stored word begins with: each prefix of
// the word is hashed as it grows a byte, so a word of n bytes costs n steps, not n hashes of
// growing prefixes. Open addressing on the hash; equal words are one entry that names each
// query they stand for. Case aside (`fold`), the words are kept folded, and a stored word is
// folded before it is looked for (Folded).
class BatchWords
{
public:
    struct Entry
    {
        std::string_view word;
        std::uint64_t hash;
        std::vector<std::size_t> queries;
    };

    BatchWords(const std::vector<ReadingCommands::Query> &queries, const CaseFolding::Table *fold)
        : m_fold(fold)
    {
        std::size_t capacity = 16;
        while (capacity < 2 * queries.size())
            capacity *= 2;
        m_slots.assign(capacity, Empty);
        if (fold)
            m_folded.reserve(queries.size());
        for (std::size_t i = 0; i < queries.size(); ++i) {
            if (!queries[i].stored)
                continue;
            std::string_view word = *queries[i].stored;
            if (fold) {
                m_folded.push_back(CaseFolding::folded(word));
                word = m_folded.back();
            }
            m_longest = std::max(m_longest, word.size());
            std::uint64_t hash = Seed;
            for (const char c : word)
                hash = step(hash, c);
            std::size_t slot = hash & (m_slots.size() - 1);
            while (m_slots[slot] != Empty && m_entries[m_slots[slot]].word != word)
                slot = (slot + 1) & (m_slots.size() - 1);
            if (m_slots[slot] == Empty) {
                m_slots[slot] = static_cast<std::uint32_t>(m_entries.size());
                m_entries.push_back({word, hash, {}});
            }
            m_entries[m_slots[slot]].queries.push_back(i);
        }
    }

    bool empty() const { return m_entries.empty(); }
    const CaseFolding::Table *fold() const { return m_fold; }

    // Calls `found` with each batch word that `word` begins with, shortest first.
    template <typename Found>
    void eachBeginning(std::string_view word, Found &&found) const
    {
        std::uint64_t hash = Seed;
        const std::size_t longest = std::min(word.size(), m_longest);
        for (std::size_t length = 1; length <= longest; ++length) {
            hash = step(hash, word[length - 1]);
            for (std::size_t slot = hash & (m_slots.size() - 1); m_slots[slot] != Empty;
                 slot = (slot + 1) & (m_slots.size() - 1)) {
                const Entry &entry = m_entries[m_slots[slot]];
                if (entry.hash == hash && entry.word.size() == length && word.starts_with(entry.word)) {
                    found(entry);
                    break;
                }
            }
        }
    }

private:
    static constexpr std::uint32_t Empty = 0xFFFFFFFF;
    static constexpr std::uint64_t Seed = 0xcbf29ce484222325ULL;
    // FNV-1a, a byte at a time.
    static std::uint64_t step(std::uint64_t hash, char c)
    {
        return (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    }

    const CaseFolding::Table *m_fold;
    // The folded words the entries show, reserved whole so that none moves.
    std::vector<std::string> m_folded;
    std::vector<std::uint32_t> m_slots;
    std::vector<Entry> m_entries;
    std::size_t m_longest = 0;
};

// A stored word as a batch compares it: folded when the batch is case aside.
class Folded
{
public:
    Folded(std::string_view word, const CaseFolding::Table *fold)
        : m_view(word)
    {
        if (!fold)
            return;
        const std::size_t size = std::min(word.size(), m_bytes.size());
        for (std::size_t i = 0; i < size; ++i)
            m_bytes[i] = static_cast<char>((*fold)[static_cast<unsigned char>(word[i])]);
        m_view = std::string_view(m_bytes.data(), size);
    }
    std::string_view view() const { return m_view; }

private:
    // A stored word is at most 255 bytes, its length byte's most.
    std::array<char, 256> m_bytes;
    std::string_view m_view;
};

// Several words looked up in one scan: the records whose word begins with any of them, a word
// equal to one of them whole.
class AnyPrefixRule final : public ScanRule
{
public:
    explicit AnyPrefixRule(const BatchWords &words)
        : m_words(words)
    {
    }
    Match test(const DictEntry &entry) const override
    {
        const Folded folded(entry.word(), m_words.fold());
        const std::string_view word = folded.view();
        Match match = Match::None;
        m_words.eachBeginning(word, [&](const BatchWords::Entry &found) {
            match = found.word.size() == word.size() ? Match::Record : Match::Word;
        });
        return match;
    }

private:
    const BatchWords &m_words;
};

// One word's look-up and the words near it, in one scan: the records that begin with the
// word, as PrefixRule picks them, and, until any record does, those near it. The suggestions
// are shown only when no record begins with the word, so once one does, the distances of the
// records after it are not worked out; a miss finds what a scan by NearWordRule finds.
class PrefixOrNearRule final : public ScanRule
{
public:
    PrefixOrNearRule(std::string_view prefix, const NearWordRule &near)
        : m_prefix(prefix)
        , m_near(near)
    {
    }
    Match test(const DictEntry &entry) const override
    {
        const std::string_view word = entry.word();
        if (DictSearch::beginsWith(word, m_prefix)) {
            m_begun.store(true, std::memory_order_relaxed);
            return word.size() == m_prefix.size() ? Match::Record : Match::Word;
        }
        if (m_begun.load(std::memory_order_relaxed))
            return Match::None;
        return m_near.test(entry);
    }
    std::int64_t partRecords() const override { return m_near.partRecords(); }

private:
    std::string_view m_prefix;
    const NearWordRule &m_near;
    // Set by the scan's threads, each of which then skips the distances of its records.
    mutable std::atomic<bool> m_begun = false;
};
} // namespace ReadingCommands
