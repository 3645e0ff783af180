#include "toolcore/russiansearch.h"

#include "dict/scanrule.h"
#include "forms/stemmer.h"
#include "textcore/articles.h"
#include "textcore/caselessrules.h"
#include "textcore/storedcasefolding.h"
#include "textcore/storedcp1251.h"
#include "textcore/storedutf8.h"
#include "textcore/wordorder.h"
#include "toolcore/readingjson.h"

#include <algorithm>
#include <deque>
#include <thread>
#include <unordered_map>

namespace {
// The fewest letters a form's start shared with the text that is worth a scan: shorter, it
// would match most of the Russian words of the dictionary.
constexpr std::size_t ShortestStart = 3;
// The most letters a Russian form's ending changes of its word (кошк-ами), for the start
// looked for before Hunspell's stems are known.
constexpr std::size_t LongestEnding = 3;

// Whether a folded Russian word ends in a vowel, ь or й (а е и о у ы э ю я ь й, in Windows-1251).
bool endsInVowel(std::string_view folded)
{
    constexpr std::string_view Vowels = "\xE0\xE5\xE8\xEE\xF3\xFB\xFD\xFE\xFF\xFC\xE9";
    return !folded.empty() && Vowels.find(folded.back()) != std::string_view::npos;
}

// The start of `stem` (folded) that its forms share: the start it shares with the text, a final
// vowel (or ь, й) dropped, as Russian forms change it (кошка, кошки); the stem whole where that
// would be shorter than ShortestStart.
std::string startOf(const std::string &stem, const std::string &text)
{
    std::size_t shared = 0;
    while (shared < stem.size() && shared < text.size() && stem[shared] == text[shared])
        ++shared;
    if (shared == stem.size() && shared > ShortestStart && endsInVowel(stem))
        --shared;
    return shared >= ShortestStart ? stem.substr(0, shared) : stem;
}

// The records whose translation holds any of the texts, case aside.
class AnyContainsRule final : public ScanRule
{
public:
    explicit AnyContainsRule(const std::vector<std::string> &texts)
    {
        for (const std::string &text : texts)
            m_rules.emplace_back(text, ContainsRule::Field::Translation);
    }
    Match test(const DictEntry &entry) const override
    {
        const bool holds = std::any_of(m_rules.begin(), m_rules.end(),
                                       [&](const ContainsRule &rule) { return rule.test(entry) == Match::Record; });
        return holds ? Match::Record : Match::None;
    }
    std::int64_t partRecords() const override { return HeavyPartRecords; }

private:
    std::vector<ContainsRule> m_rules;
};

struct Hit
{
    std::string word;
    std::string translation;
    std::uint64_t key = 0;
    std::size_t place = 0;  // the record's, counted from 0
    bool wholeWord = false; // the text, or a form of it, as a word of its own
    std::size_t at = 0;     // where in the translation
};

class HitsSink : public PreparingSink<WordOrder::QuickKey>
{
public:
    WordOrder::QuickKey prepareWord(std::string_view word) const override { return {WordOrder::quickKey(word)}; }
    void foundWith(const Find &find, WordOrder::QuickKey key) override
    {
        if (!find.record)
            return;
        hits.push_back({std::string(find.record->word()), std::string(find.record->translation()), key.value,
                        static_cast<std::size_t>(find.place)});
    }
    bool mayChangeFile() const override { return false; }

    // Not moved as it grows: a search may keep tens of thousands of hits.
    std::deque<Hit> hits;
};

// Whether a word of a translation is the text or a form of the same word, its stems asked of
// Hunspell once a word.
class FormsOfText
{
public:
    // `stems`: Hunspell's stems of the text, folded or not.
    FormsOfText(std::string_view text, Stemmer &stemmer, const std::vector<std::string> &stems)
        : m_text(StoredCaseFolding::folded(text))
        , m_stemmer(stemmer)
    {
        m_stems.push_back(m_text);
        for (const std::string &stem : stems)
            m_stems.push_back(StoredCaseFolding::folded(stem));
        for (const std::string &stem : m_stems) {
            const std::string start = startOf(stem, m_text);
            if (std::find(m_starts.begin(), m_starts.end(), start) == m_starts.end())
                m_starts.push_back(start);
        }
    }
    // The starts a form of the text begins with: the words a scan must look at.
    const std::vector<std::string> &starts() const { return m_starts; }

    bool isForm(const std::string &folded)
    {
        if (folded == m_text)
            return true;
        if (std::none_of(m_starts.begin(), m_starts.end(), [&](const std::string &s) { return folded.starts_with(s); }))
            return false;
        const auto known = m_known.find(folded);
        if (known != m_known.end())
            return known->second;
        bool form = std::find(m_stems.begin(), m_stems.end(), folded) != m_stems.end();
        for (const std::string &stem : m_stemmer.stems(folded)) {
            if (std::find(m_stems.begin(), m_stems.end(), StoredCaseFolding::folded(stem)) != m_stems.end())
                form = true;
        }
        m_known.emplace(folded, form);
        return form;
    }

private:
    std::string m_text; // folded
    Stemmer &m_stemmer;
    std::vector<std::string> m_stems; // folded, the text's own first
    std::vector<std::string> m_starts;
    std::unordered_map<std::string, bool> m_known;
};

// Where the translation holds the text, or a form of it, as a word of its own.
std::optional<std::size_t> wholeWordAt(std::string_view translation, FormsOfText &forms)
{
    const std::string folded = StoredCaseFolding::folded(translation);
    for (std::size_t at = 0; at < folded.size();) {
        if (!StoredCp1251::isCyrillic(folded[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < folded.size() && StoredCp1251::isCyrillic(folded[end]))
            ++end;
        if (forms.isForm(folded.substr(at, end - at)))
            return at;
        at = end;
    }
    return std::nullopt;
}

} // namespace

std::string ReadingCommands::namedWord(std::string_view stored)
{
    std::string named;
    const std::size_t open = stored.rfind(" (");
    if (open != std::string_view::npos && open > 0 && Articles::isPartOf(stored, stored.substr(0, open))) {
        StoredUtf8::appendWord(stored.substr(0, open), named);
        std::string_view number = stored.substr(open + 2, stored.size() - open - 3);
        while (number.size() > 1 && number.front() == '0')
            number.remove_prefix(1);
        named += ", part ";
        named += number;
        return named;
    }
    StoredUtf8::appendWord(stored, named);
    return named;
}

ExitCode ReadingCommands::russianSearch(Dictionary dictionary, const SearchRequest &request, const Output &output)
{
    const std::string &text = *request.text.stored;
    const std::string folded = StoredCaseFolding::folded(text);
    // Every word whose stems are asked for begins, folded, with the text's first letter, as the
    // starts of its forms do: only the roots that begin with that letter, either case, are
    // loaded, a small part of the dictionary.
    std::string firstLetters;
    const StoredCaseFolding::Table &fold = StoredCaseFolding::table();
    for (int byte = 1; byte < 256 && !folded.empty(); ++byte) {
        if (fold[static_cast<std::size_t>(byte)] == static_cast<unsigned char>(folded.front()))
            firstLetters += static_cast<char>(byte);
    }
    Stemmer stemmer(Stemmer::SystemFolder, "ru_RU", firstLetters);
    // Hunspell's roots load on a thread of its own while the file is scanned for the start the
    // text alone gives; a stem that begins otherwise is looked for in a second scan.
    std::vector<std::string> stems;
    std::jthread loading([&] { stems = stemmer.stems(folded); });
    dictionary.setScanWindow(SearchScanWindow);
    HitsSink sink;
    // The start of the text: every translation that holds the text holds it.
    std::vector<std::string> looked = {
        folded.substr(0, std::max(ShortestStart, folded.size() - std::min<std::size_t>(folded.size(), LongestEnding)))};
    DictFile file = dictionary.openForReading();
    dictionary.scan(file, AnyContainsRule(looked), sink);
    loading.join();
    FormsOfText forms(folded, stemmer, stems);
    std::vector<std::string> more;
    for (const std::string &start : forms.starts()) {
        if (std::none_of(looked.begin(), looked.end(), [&](const std::string &l) { return start.starts_with(l); }))
            more.push_back(start);
    }
    if (!more.empty()) {
        file.seek(0);
        dictionary.scan(file, AnyContainsRule(more), sink);
        // A record both scans found once, in the file's order.
        std::stable_sort(sink.hits.begin(), sink.hits.end(),
                         [](const Hit &a, const Hit &b) { return a.place < b.place; });
        sink.hits.erase(std::unique(sink.hits.begin(), sink.hits.end(),
                                    [](const Hit &a, const Hit &b) { return a.place == b.place; }),
                        sink.hits.end());
    }
    file.close();

    const ContainsRule inside(text, ContainsRule::Field::Translation);
    std::vector<Hit> hits;
    hits.reserve(sink.hits.size());
    for (Hit &hit : sink.hits) {
        if (const std::optional<std::size_t> at = wholeWordAt(hit.translation, forms)) {
            hit.wholeWord = true;
            hit.at = *at;
        } else if (const std::size_t place = inside.find(hit.translation); place != std::string_view::npos) {
            hit.at = place;
        } else {
            continue; // a word that begins as a form does but is none
        }
        hits.push_back(std::move(hit));
    }
    if (hits.empty())
        return ExitCode::NotDone;
    // Whole words first: a reader looking for a word wants the entries that translate it, not
    // those where it is a piece of a longer one. Then the word list's order.
    const auto before = [](const Hit &a, const Hit &b) {
        if (a.wholeWord != b.wholeWord)
            return a.wholeWord;
        if (a.key != b.key)
            return a.key < b.key;
        if (WordOrder::lessThan(a.word, b.word))
            return true;
        return !WordOrder::lessThan(b.word, a.word) && a.place < b.place;
    };
    std::sort(hits.begin(), hits.end(), before);
    if (request.limit > 0 && static_cast<std::size_t>(request.limit) < hits.size())
        hits.resize(static_cast<std::size_t>(request.limit));
    std::string out;
    for (const Hit &hit : hits) {
        if (request.json) {
            appendSearchJson(hit.word, hit.translation, out);
        } else {
            out += namedWord(hit.word);
            out += '\t';
            StoredUtf8::appendWord(lineAround(hit.translation, hit.at), out);
            out += '\n';
        }
        flushFull(out, output);
    }
    output.out(out);
    return ExitCode::Success;
}
