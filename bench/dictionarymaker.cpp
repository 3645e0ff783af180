/*
 * Builds a synthetic dictionary file in two stages: it first collects distinct English headwords
 * in memory and puts them in their final order, then writes one fixed-size record per headword,
 * making each translation just before its record is written. Words grow from alternating vowel and
 * consonant pieces chosen at random and are cut to a length drawn beforehand. All random choices
 * come from the one generator in m_random, so adding, dropping or reordering a draw changes what
 * follows it. A second write on the same object continues the sequence and gives different
 * content.
 */
#include "dictionarymaker.h"

#include "dict/dictentry.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {
// Share of headwords by initial letter in an English dictionary, in tenths of a percent.
constexpr std::array<int, 26> InitialWeights = {60, 55, 95, 60, 40, 40,  35, 38, 35, 8,  10, 32, 55,
                                                22, 25, 80, 5,  55, 115, 55, 25, 15, 25, 1,  4,  3};
// Headword lengths 1..24, in the same unit.
constexpr std::array<int, 24> LengthWeights = {2,  10, 30, 60, 90, 120, 130, 130, 120, 100, 80, 50,
                                               30, 20, 12, 7,  4,  2,   1,   1,   1,   1,   1,  1};
// A fifth of the words begin with one of these.
constexpr std::array<std::string_view, 23> Prefixes = {"un",   "re",  "in",    "dis",  "en",  "non",   "over",  "mis",
                                                       "sub",  "pre", "inter", "fore", "de",  "trans", "super", "semi",
                                                       "anti", "mid", "under", "con",  "com", "pro",   "ex"};
constexpr std::array<std::string_view, 20> Onsets = {"b", "c", "d", "f", "g", "h",  "l",  "m",  "n",  "p",
                                                     "r", "s", "t", "v", "w", "st", "tr", "ch", "th", "pl"};
// a, e and i stand twice, which gives each of them 2 chances in 12 against 1 for the others.
constexpr std::array<std::string_view, 12> Vowels = {"a", "e", "i", "o", "u", "a", "e", "i", "ea", "ou", "y", "io"};
constexpr std::array<std::string_view, 16> Codas = {"",  "",   "",   "n",  "r",  "s",  "t",  "l",
                                                    "m", "nd", "st", "ng", "ck", "rt", "ss", "x"};

// Windows-1251: а..я are 0xE0..0xFF, ё is 0xB8.
constexpr std::string_view RussianConsonants =
    "\xE1\xE2\xE3\xE4\xE6\xE7\xEA\xEB\xEC\xED\xEF\xF0\xF1\xF2\xF4\xF5\xF6\xF7\xF8";
constexpr std::string_view RussianVowels = "\xE0\xE5\xE8\xEE\xF3\xFB\xFD\xFE\xFF\xB8";

char lower(char c)
{
    // tolower is undefined for negative values other than EOF, so a char that may be signed goes
    // through unsigned char first.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Words that differ only in case are equivalent here, so their order among themselves is left to
// std::sort.
bool lessFolded(const std::string &a, const std::string &b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return lower(x) < lower(y); });
}

template <typename T, std::size_t N>
const T &pick(std::mt19937_64 &random, const std::array<T, N> &items)
{
    // Both bounds are inclusive, hence N - 1; an empty array would make it wrap round.
    return items[std::uniform_int_distribution<std::size_t>(0, N - 1)(random)];
}
} // namespace

// The standard fixes the output of mt19937_64 but not the algorithms of the distributions, so one
// seed may give another file with another standard library.
DictionaryMaker::DictionaryMaker(std::uint64_t seed)
    : m_random(seed)
{
}

std::string DictionaryMaker::englishWord()
{
    // The weights add up to 993 and 1003, not 1000; discrete_distribution divides by the sum, so
    // only their proportions count.
    static std::discrete_distribution<int> initial(InitialWeights.begin(), InitialWeights.end());
    static std::discrete_distribution<int> lengths(LengthWeights.begin(), LengthWeights.end());
    const std::size_t length = static_cast<std::size_t>(lengths(m_random)) + 1;

    std::string word;
    // A prefix needs room for two more letters: "trans" is taken only for a length of 7 or more.
    // The prefix is drawn even when it is then not used.
    if (const std::string_view prefix = pick(m_random, Prefixes);
        prefix.size() + 2 <= length && std::bernoulli_distribution(0.25)(m_random))
        word = prefix;
    else
        word = static_cast<char>('a' + initial(m_random));
    // The last letter decides what follows, with y counted as a vowel. For length 5, "s" may grow
    // to "sea", then with "n" and "st" to "seanst", which the resize cuts to "seans".
    while (word.size() < length) {
        const bool vowelNext = std::string_view("aeiouy").find(word.back()) == std::string_view::npos;
        if (vowelNext)
            word += pick(m_random, Vowels);
        else
            word += std::string(pick(m_random, Codas)) + std::string(pick(m_random, Onsets));
    }
    word.resize(length);
    return word;
}

std::string DictionaryMaker::headword()
{
    std::string word = englishWord();
    // One draw picks the kind: 3% capitalised, 4% two words, 1% hyphenated, the rest plain.
    const double kind = std::uniform_real_distribution<double>(0, 1)(m_random);
    if (kind < 0.03) {
        word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
    } else if (kind < 0.07) {
        word += ' ';
        word += englishWord();
    } else if (kind < 0.08) {
        word += '-';
        word += englishWord();
    }
    // Two joined words can reach 49 characters. Cutting here, before write() checks for repeats,
    // makes that check see the word as it will be stored.
    if (word.size() > DictEntry::WordCapacity)
        word.resize(DictEntry::WordCapacity);
    return word;
}

std::string DictionaryMaker::russianWord()
{
    const auto letter = [this](std::string_view letters) {
        return letters[std::uniform_int_distribution<std::size_t>(0, letters.size() - 1)(m_random)];
    };
    // One to four pairs of letters and perhaps a closing consonant: 2 to 9 bytes.
    const int syllables = std::uniform_int_distribution<int>(1, 4)(m_random);
    std::string word;
    for (int i = 0; i < syllables; ++i) {
        word += letter(RussianConsonants);
        word += letter(RussianVowels);
    }
    if (std::bernoulli_distribution(0.4)(m_random))
        word += letter(RussianConsonants);
    return word;
}

std::string DictionaryMaker::translation()
{
    // Most translations are short; some run to the box's whole 250 bytes.
    std::lognormal_distribution<double> lengths(4.0, 0.6);
    // The median of the draw is e^4, about 55 bytes, before the clamp.
    const std::size_t length =
        std::clamp<std::size_t>(static_cast<std::size_t>(lengths(m_random)), 20, DictEntry::TranslationCapacity);
    std::string text;
    int sense = 1;
    while (text.size() < length) {
        if (text.empty() || std::bernoulli_distribution(0.1)(m_random)) {
            if (!text.empty())
                text += "\r\n";
            text += std::to_string(sense++) + ") ";
        } else {
            text += ", ";
        }
        text += russianWord();
    }
    // The letters are single bytes, so the cut cannot split one, but it can fall between "\r" and
    // "\n". With length 20, "1) " and words of 6 and 8 letters take 19 bytes; if a new sense
    // follows, byte 20 is a lone "\r", which becomes a full stop.
    text.resize(length);
    if (text.back() == '\r')
        text.back() = '.';
    return text;
}

DictionaryMaker::Made DictionaryMaker::write(const std::string &path, std::size_t count)
{
    // Checked before a draw is made or the file is opened; count - 1 below relies on it too.
    if (count < 2)
        throw std::invalid_argument("a dictionary of at least two records");

    // A real dictionary holds each headword once; the file allows repeats, but they are rare.
    std::vector<std::string> words;
    words.reserve(count);
    {
        std::unordered_set<std::string> seen;
        while (words.size() < count) {
            std::string w = headword();
            // The set keeps its own copy, so w can still be moved. The comparison is exact: "Set"
            // and "set" count as two words.
            if (seen.insert(w).second)
                words.push_back(std::move(w));
        }
    }
    std::sort(words.begin(), words.end(), lessFolded);

    // Typed in order, with slips: one word in fifty sits a few places from where it belongs.
    std::uniform_int_distribution<std::size_t> anywhere(0, count - 1);
    for (std::size_t i = 0; i < count / 50; ++i) {
        const std::size_t at = anywhere(m_random);
        // The step is clamped to the last place: with 1000 words, place 995 and a step of 10 give
        // 999. Fewer than 50 words get no swaps.
        const std::size_t to = std::min(count - 1, at + std::uniform_int_distribution<std::size_t>(1, 20)(m_random));
        std::swap(words[at], words[to]);
    }
    // Later additions: one word in twelve was appended afterwards, in no order.
    std::vector<std::string> ordered;
    std::vector<std::string> appended;
    ordered.reserve(count);
    std::bernoulli_distribution later(1.0 / 12);
    for (auto &w : words)
        (later(m_random) ? appended : ordered).push_back(std::move(w));
    // Only the tail is shuffled; the words in `ordered` keep their relative order.
    std::shuffle(appended.begin(), appended.end(), m_random);
    ordered.insert(ordered.end(), std::make_move_iterator(appended.begin()), std::make_move_iterator(appended.end()));
    words = std::move(ordered);
    appended.clear();
    appended.shrink_to_fit();

    // Binary mode keeps the "\r\n" inside translations, and so the record size, unchanged on any
    // platform.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw std::runtime_error("cannot write " + path);
    for (const std::string &w : words) {
        DictEntry entry;
        entry.setWord(w);
        entry.setTranslation(translation());
        out.write(reinterpret_cast<const char *>(entry.bytes().data()), DictEntry::RecordSize);
    }
    // Closing flushes the buffer, so the test after it also catches a late write error; an earlier
    // failure stays set in the stream.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path);

    // Taken after the reordering, so these are the words of the first and last records as written.
    Made made;
    made.firstWord = words.front();
    made.lastWord = words.back();
    made.bytes = static_cast<std::int64_t>(count * DictEntry::RecordSize);
    return made;
}
