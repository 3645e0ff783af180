#pragma once

// The rules for the look-up's scan that compare stored text without regard to case
// (StoredCaseFolding): a text inside translations or words (search), a word's beginning (lookup -i)
// and the words near a word (the suggestions on a miss).

#include "dict/scanrule.h"
#include "textcore/storedcasefolding.h"

#include <cstdint>
#include <string>
#include <string_view>

// The records whose translation, or word, holds `text`; each whole.
// The parts of a scan by a rule that reads a whole translation, or works out a distance, for
// each record (about 512 KB of file): such a rule takes several times a look-up's time a
// record, so a file of half a million records is worth every core in windows of 65,536.
constexpr std::int64_t HeavyPartRecords = 1736;

class ContainsRule final : public ScanRule
{
public:
    enum class Field { Translation, Word };
    ContainsRule(std::string_view text, Field field);
    Match test(const DictEntry &entry) const override;
    std::int64_t partRecords() const override { return HeavyPartRecords; }
    // Where `field` first holds the text, or npos.
    std::size_t find(std::string_view field) const;

private:
    bool holdsAt(std::string_view field, std::size_t at) const;
    // Where the field, at least as long as the text, first holds it: each first byte looked
    // for with memchr.
    std::size_t findByFirstBytes(std::string_view field) const;

    const StoredCaseFolding::Table &m_fold;
    std::string m_text; // folded
    // The bytes that fold to the text's first byte, and to its second, looked for sixteen
    // bytes at a time.
    std::string m_firstBytes;
    std::string m_secondBytes;
    Field m_field;
};

// The words that begin with `prefix`, and whole the records whose word equals it.
class CaselessPrefixRule final : public ScanRule
{
public:
    explicit CaselessPrefixRule(std::string_view prefix);
    Match test(const DictEntry &entry) const override;

private:
    const StoredCaseFolding::Table &m_fold;
    std::string m_prefix; // folded
};

// The words at most `MaxDistance` edits from `word` (EditDistance), case aside.
class NearWordRule final : public ScanRule
{
public:
    static constexpr int MaxDistance = 2;
    explicit NearWordRule(std::string_view word);
    Match test(const DictEntry &entry) const override;
    std::int64_t partRecords() const override { return HeavyPartRecords; }
    // The distance of `word` from the rule's word: up to MaxDistance, or MaxDistance + 1.
    int distance(std::string_view word) const;

private:
    const StoredCaseFolding::Table &m_fold;
    std::string m_word;   // folded
    std::uint64_t m_held; // the bytes it holds, a bit each, for a quick bound on distances
};

namespace EditDistance {
// The fewest single-byte insertions, deletions, substitutions and swaps of two neighbouring
// bytes that make `a` into `b`, each byte compared through `fold`; any distance above `limit`
// is told as limit + 1.
int within(std::string_view a, std::string_view b, int limit, const StoredCaseFolding::Table &fold);
} // namespace EditDistance
