#include "forms/reachedwords.h"

#include "dict/scanrule.h"
#include "textcore/storedcasefolding.h"

#include <algorithm>
#include <bitset>
#include <unordered_map>

namespace {
using WordForms::Candidate;
using WordForms::Step;

struct Stored
{
    std::string word;
    std::string translation;
};

// The candidates of every text, each folded once: a record is matched when its folded word is
// one of them.
class Keys
{
public:
    // The place of `word`'s folded key, added when new.
    std::size_t add(std::string_view word)
    {
        std::string folded = StoredCaseFolding::folded(word);
        if (const auto found = m_places.find(folded); found != m_places.end())
            return found->second;
        m_lengths.set(std::min(folded.size(), m_lengths.size() - 1));
        if (!folded.empty())
            m_firstBytes.set(static_cast<unsigned char>(folded.front()));
        const std::size_t place = m_stored.size();
        m_places.emplace(std::move(folded), place);
        m_stored.emplace_back();
        return place;
    }
    std::size_t size() const { return m_stored.size(); }
    // False where no key can be `word` folded, by its length and first byte: most of a scan's
    // words, which are then neither folded nor looked up.
    bool mayBe(std::string_view word) const
    {
        if (!m_lengths.test(std::min(word.size(), m_lengths.size() - 1)))
            return false;
        return word.empty() || m_firstBytes.test(m_fold[static_cast<unsigned char>(word.front())]);
    }
    // The key of a folded word, or none.
    const std::size_t *placeOf(const std::string &folded) const
    {
        const auto found = m_places.find(folded);
        return found == m_places.end() ? nullptr : &found->second;
    }
    std::vector<Stored> &stored(std::size_t place) { return m_stored[place]; }

private:
    std::unordered_map<std::string, std::size_t> m_places;
    std::vector<std::vector<Stored>> m_stored; // the stored words of each key, in file order
    const StoredCaseFolding::Table &m_fold = StoredCaseFolding::table();
    std::bitset<256> m_firstBytes;                      // of the keys
    std::bitset<DictEntry::WordCapacity + 2> m_lengths; // of the keys, the last for any longer
};

// The records whose word is a key, case aside, whole.
class KeysRule final : public ScanRule
{
public:
    explicit KeysRule(const Keys &keys)
        : m_keys(keys)
    {
    }
    Match test(const DictEntry &entry) const override
    {
        const std::string_view word = entry.word();
        return m_keys.mayBe(word) && m_keys.placeOf(StoredCaseFolding::folded(word)) ? Match::Record : Match::None;
    }

private:
    const Keys &m_keys;
};

class KeysSink : public LookupSink
{
public:
    explicit KeysSink(Keys &keys)
        : m_keys(keys)
    {
    }
    void found(const Find &find) override
    {
        if (!find.record)
            return;
        const DictEntry &entry = *find.record;
        const std::size_t *place = m_keys.placeOf(StoredCaseFolding::folded(entry.word()));
        if (!place)
            return;
        std::vector<Stored> &stored = m_keys.stored(*place);
        const std::string_view word = entry.word();
        const auto same = std::find_if(stored.begin(), stored.end(), [&](const Stored &s) { return s.word == word; });
        if (same != stored.end())
            same->translation = std::string(entry.translation()); // the last record's
        else
            stored.push_back({std::string(word), std::string(entry.translation())});
    }
    bool mayChangeFile() const override { return false; }

private:
    Keys &m_keys;
};

void scan(const Dictionary &dictionary, DictFile &file, Keys &keys)
{
    const std::int64_t from = file.position();
    KeysSink sink(keys);
    dictionary.scan(file, KeysRule(keys), sink);
    file.seek(from);
}

struct Text
{
    std::vector<Candidate> candidates;
    std::vector<std::size_t> keys; // each candidate's
};

// The stored word `candidate` stands for: at Word, the one equal byte for byte; else the one
// spelt as the candidate, else the one in small letters, else the first in the file.
const Stored *pick(const Candidate &candidate, const std::vector<Stored> &stored)
{
    for (const Stored &s : stored) {
        if (s.word == candidate.word)
            return &s;
    }
    if (candidate.step == Step::Word)
        return nullptr;
    const std::string lower = WordForms::lowered(candidate.word);
    for (const Stored &s : stored) {
        if (s.word == lower)
            return &s;
    }
    return stored.empty() ? nullptr : &stored.front();
}

std::optional<Reached> reachedBy(const Stored &stored, Step step)
{
    return Reached{stored.word, stored.translation, WordForms::byOf(step)};
}
} // namespace

std::vector<std::optional<Reached>> ReachedWords::find(const Dictionary &dictionary, DictFile &file,
                                                       const std::vector<std::string_view> &texts, Stemmer &stemmer)
{
    Keys keys;
    std::vector<Text> all(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        all[i].candidates = WordForms::candidates(texts[i]);
        for (const Candidate &c : all[i].candidates)
            all[i].keys.push_back(keys.add(c.word));
    }
    scan(dictionary, file, keys);

    std::vector<std::optional<Reached>> reached(texts.size());
    // Texts that no rule brought to a stored word but that may be compared: their bases from
    // Hunspell, all found in one more scan.
    std::vector<std::size_t> askHunspell;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const Text &text = all[i];
        std::size_t first = text.candidates.size();
        const Stored *found = nullptr;
        for (std::size_t c = 0; c < text.candidates.size() && !found; ++c) {
            found = pick(text.candidates[c], keys.stored(text.keys[c]));
            first = c;
        }
        if (!found) {
            if (WordForms::mayBeCompared(WordForms::lowered(texts[i])))
                askHunspell.push_back(i);
            continue;
        }
        const Step step = text.candidates[first].step;
        reached[i] = reachedBy(*found, step);
        if (step != Step::Inflection)
            continue;
        // Two bases or more reached by the rules: Hunspell's stems decide which comes first.
        std::vector<std::size_t> reachedBases;
        for (std::size_t c = first; c < text.candidates.size(); ++c) {
            if (text.candidates[c].step == Step::Inflection && pick(text.candidates[c], keys.stored(text.keys[c])))
                reachedBases.push_back(c);
        }
        if (reachedBases.size() < 2)
            continue;
        for (const std::string &source : WordForms::sources(texts[i])) {
            bool decided = false;
            for (const std::string &stem : stemmer.stems(WordForms::lowered(source))) {
                const std::string folded = StoredCaseFolding::folded(stem);
                for (const std::size_t c : reachedBases) {
                    if (StoredCaseFolding::folded(text.candidates[c].word) == folded) {
                        reached[i] = reachedBy(*pick(text.candidates[c], keys.stored(text.keys[c])), Step::Inflection);
                        decided = true;
                        break;
                    }
                }
                if (decided)
                    break;
            }
            if (decided)
                break;
        }
    }
    if (askHunspell.empty())
        return reached;

    Keys compared;
    std::vector<std::vector<Candidate>> bases(texts.size());
    for (const std::size_t i : askHunspell) {
        for (const std::string &source : WordForms::sources(texts[i])) {
            const std::string lower = WordForms::lowered(source);
            for (std::string &stem : stemmer.stems(lower)) {
                if (WordForms::plausible(lower, stem, true))
                    bases[i].push_back({std::move(stem), Step::Comparison});
            }
        }
        for (const Candidate &c : bases[i])
            compared.add(c.word);
    }
    if (compared.size() == 0)
        return reached;
    scan(dictionary, file, compared);
    for (const std::size_t i : askHunspell) {
        for (const Candidate &c : bases[i]) {
            if (const Stored *found = pick(c, compared.stored(compared.add(c.word)))) {
                reached[i] = reachedBy(*found, Step::Comparison);
                break;
            }
        }
    }
    return reached;
}

std::optional<Reached> ReachedWords::find(const Dictionary &dictionary, std::string_view text, Stemmer &stemmer)
{
    DictFile file = dictionary.openForReading();
    std::vector<std::optional<Reached>> reached = find(dictionary, file, {text}, stemmer);
    file.close();
    return std::move(reached.front());
}
