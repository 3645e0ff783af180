/*
 * Turns collected near words into one "perhaps:" line on the error output. The query's script
 * decides whether only Cyrillic words qualify; the sink then sorts, filters and converts its
 * stored words to UTF-8. If none remain, a Russian query is pointed to the search command and any
 * other prints nothing.
 */
#include "toolcore/readingsuggestions.h"

#include "textcore/storedcp1251.h"
#include "textcore/storedutf8.h"
#include "textcore/wordorder.h"

#include <algorithm>

namespace {
constexpr std::size_t Suggestions = 5;

// Whether a stored word holds a Cyrillic letter: Ё, ё, and А to я from 0xC0 on.
bool storedCyrillic(std::string_view word)
{
    return std::any_of(word.begin(), word.end(), StoredCp1251::isCyrillic);
}
} // namespace

namespace ReadingCommands {
std::vector<std::string> NearWordsSink::nearest(std::size_t count, bool cyrillic, const std::string *first)
{
    const StoredCaseFolding::Table &fold = StoredCaseFolding::table();
    // Only the stored word is folded here, so m_query must already be folded for case to be
    // ignored.
    const auto sharedStart = [&](std::string_view word) {
        std::size_t n = 0;
        while (n < word.size() && n < m_query.size()
               && fold[static_cast<unsigned char>(word[n])] == static_cast<unsigned char>(m_query[n]))
            ++n;
        return n;
    };
    // Nearer words come first, then longer shared starts: at equal distance from "cat", "cart" (2
    // shared) precedes "bat" (0).
    std::stable_sort(m_words.begin(), m_words.end(), [&](const auto &a, const auto &b) {
        if (a.first != b.first)
            return a.first < b.first;
        const std::size_t sharedA = sharedStart(a.second), sharedB = sharedStart(b.second);
        return sharedA != sharedB ? sharedA > sharedB : WordOrder::lessThan(a.second, b.second);
    });
    // Inserted after sorting to stay in front; the same word met later is dropped as a duplicate.
    if (first)
        m_words.insert(m_words.begin(), {-1, *first});
    std::vector<std::string> shown;
    // These view strings inside m_words, which must not change during the loop.
    std::vector<std::string_view> taken;
    for (const auto &[distance, word] : m_words) {
        if (std::find(taken.begin(), taken.end(), word) != taken.end())
            continue;
        if (cyrillic && !storedCyrillic(word))
            continue;
        taken.push_back(word);
        shown.emplace_back();
        StoredUtf8::appendWord(word, shown.back());
        if (taken.size() == count)
            break;
    }
    return shown;
}

void suggest(const ReadingCommands::Query &query, NearWordsSink &near, const std::string *first,
             const ReadingCommands::Output &output)
{
    const bool russian = ReadingCommands::holdsCyrillic(query.given);
    // Empty words are erased after the limit is applied, so fewer than five may remain.
    std::vector<std::string> nearest = near.nearest(Suggestions, russian, first);
    // An empty word (a record of NULs) is nothing to suggest.
    std::erase(nearest, std::string());
    if (nearest.empty()) {
        if (russian)
            output.err("tarlodict: lookup: " + query.given + " is Russian: try tarlodict search " + query.given + '\n');
        return;
    }
    std::string line = "perhaps: ";
    for (std::size_t i = 0; i < nearest.size(); ++i)
        line += (i == 0 ? "" : ", ") + nearest[i];
    output.err(line + '\n');
}
} // namespace ReadingCommands
