#include "toolcore/readingcommands.h"

#include "dict/dictsearch.h"
#include "dict/scanrule.h"
#include "forms/reachedwords.h"
#include "textcore/articles.h"
#include "textcore/caselessrules.h"
#include "textcore/jsontext.h"
#include "textcore/storedutf8.h"
#include "textcore/wordorder.h"
#include "toolcore/russiansearch.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace {
constexpr std::size_t Suggestions = 5;
// From this many records (about 30 MB) a look-up of one word finds its near words in its own
// scan.
constexpr std::int64_t NearInTheSameScanFrom = 100000;
// A search that most records match holds each whole until it is handed over: at most this
// many records' worth (about 20 MB) at a time. It costs a search nothing measurable, where
// a look-up, whose matches are words, would wait for each hand-over.
constexpr std::int64_t ScanWindow = 65536;
// Standard output is handed on in pieces of about this size, so that a batch of words or a
// search of most records is never held whole. A pipe holds as much; a bigger piece would only
// be more memory to touch, each page of which costs the system a fault the first time.
constexpr std::size_t OutputPiece = 1 << 16;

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

    BatchWords(const std::vector<ReadingCommands::Query> &queries, const StoredCaseFolding::Table *fold)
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
                m_folded.push_back(StoredCaseFolding::folded(word));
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
    const StoredCaseFolding::Table *fold() const { return m_fold; }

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

    const StoredCaseFolding::Table *m_fold;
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
    Folded(std::string_view word, const StoredCaseFolding::Table *fold)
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

// Whether a stored word holds a Cyrillic letter: Ё, ё, and А to я from 0xC0 on.
bool storedCyrillic(std::string_view word)
{
    return std::any_of(word.begin(), word.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0xC0 || byte == 0xA8 || byte == 0xB8;
    });
}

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
        , m_query(StoredCaseFolding::folded(query))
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
    std::vector<std::string> nearest(std::size_t count, bool cyrillic, const std::string *first = nullptr)
    {
        const StoredCaseFolding::Table &fold = StoredCaseFolding::table();
        const auto sharedStart = [&](std::string_view word) {
            std::size_t n = 0;
            while (n < word.size() && n < m_query.size()
                   && fold[static_cast<unsigned char>(word[n])] == static_cast<unsigned char>(m_query[n]))
                ++n;
            return n;
        };
        std::stable_sort(m_words.begin(), m_words.end(), [&](const auto &a, const auto &b) {
            if (a.first != b.first)
                return a.first < b.first;
            const std::size_t sharedA = sharedStart(a.second), sharedB = sharedStart(b.second);
            return sharedA != sharedB ? sharedA > sharedB : WordOrder::lessThan(a.second, b.second);
        });
        if (first)
            m_words.insert(m_words.begin(), {-1, *first});
        std::vector<std::string> shown;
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

private:
    const NearWordRule &m_rule;
    std::string m_query; // folded
    std::vector<std::pair<int, std::string>> m_words;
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
             const ReadingCommands::Output &output)
{
    const bool russian = ReadingCommands::holdsCyrillic(query.given);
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

// The finds of every query. With `near`, in a file of NearInTheSameScanFrom records or more, the
// one query's words near it too (PrefixOrNearRule), in `nearWords`.
std::vector<Finds> findAll(const Dictionary &dictionary, const ReadingCommands::LookupRequest &request,
                           const NearWordRule *near = nullptr, std::optional<NearWordsSink> *nearWords = nullptr)
{
    const std::vector<ReadingCommands::Query> &queries = request.queries;
    std::vector<Finds> finds(queries.size());
    DictFile file = dictionary.openForReading();
    if (near && file.count() >= NearInTheSameScanFrom) {
        PrefixOrNearSink sink(*queries.front().stored, finds.front(), *near);
        dictionary.scan(file, PrefixOrNearRule(*queries.front().stored, *near), sink);
        nearWords->emplace(std::move(sink.near()));
    } else if (queries.size() == 1) {
        // One word needs no table.
        if (queries.front().stored) {
            FoundWordsSink sink(*queries.front().stored, finds.front());
            if (request.ignoreCase)
                dictionary.scan(file, CaselessPrefixRule(*queries.front().stored), sink);
            else
                dictionary.lookUp(file, *queries.front().stored, sink);
        }
    } else {
        // Several words in one scan, case aside too.
        const BatchWords words(queries, request.ignoreCase ? &StoredCaseFolding::table() : nullptr);
        if (!words.empty()) {
            BatchSink sink(words, queries, finds);
            dictionary.scan(file, AnyPrefixRule(words), sink);
        }
    }
    file.close();
    // Stable, as equal words are byte for byte the same and so keep the file's order.
    for (Finds &found : finds)
        std::stable_sort(found.words.begin(), found.words.end(), WordOrder::lessThan);
    return finds;
}
} // namespace

std::optional<std::string> ReadingCommands::article(DictFile &file, std::string_view word)
{
    std::optional<std::string> text;
    std::int64_t next = -1; // the place of the record that may go on the article
    DictSearch::forEachRun(file, [&](std::int64_t first, const DictEntry *run, std::size_t read) {
        for (std::size_t i = 0; i < read; ++i) {
            const std::int64_t place = first + static_cast<std::int64_t>(i);
            const std::string_view stored = run[i].word();
            if (stored == word) {
                text = std::string(run[i].translation());
                next = place + 1;
            } else if (place == next && Articles::isPartOf(stored, word)) {
                Articles::appendPart(*text, run[i].translation());
                next = place + 1;
            }
        }
    });
    return text;
}

namespace {
// A batch holds at most about this much input: more lines that are there already wait for the
// next batch, so that a big file is not held whole.
constexpr std::size_t BatchBytes = 4 << 20;

// Whether standard input has bytes to read now (or its end), without waiting.
bool inputReady()
{
    pollfd ready{STDIN_FILENO, POLLIN, 0};
    int got;
    while ((got = ::poll(&ready, 1, 0)) < 0 && errno == EINTR) {
    }
    return got > 0;
}

std::string trimmed(std::string_view line)
{
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return std::string();
    const std::size_t last = line.find_last_not_of(" \t");
    return std::string(line.substr(first, last - first + 1));
}
} // namespace

std::optional<std::vector<ReadingCommands::InputLines::Line>> ReadingCommands::InputLines::next()
{
    // Reads until a whole line is there and no more input is, the end, or a batch's worth.
    char buffer[65536];
    while (!m_ended) {
        const bool hasLine = m_pending.find('\n') != std::string::npos;
        if (hasLine && (m_pending.size() >= BatchBytes || !inputReady()))
            break;
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw DictIoError::fromErrno(errno);
        if (got == 0)
            m_ended = true;
        m_pending.append(buffer, static_cast<std::size_t>(got));
    }
    std::vector<Line> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = m_pending.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back({++m_lines, trimmed(std::string_view(m_pending).substr(at, end - at))});
    m_pending.erase(0, at);
    if (m_ended && !m_pending.empty()) {
        lines.push_back({++m_lines, trimmed(m_pending)});
        m_pending.clear();
    }
    if (lines.empty())
        return std::nullopt;
    return lines;
}

std::string ReadingCommands::oneLine(std::string_view utf8)
{
    std::string shown;
    for (const char c : utf8) {
        if (static_cast<unsigned char>(c) < 0x20)
            shown += "\xEF\xBF\xBD";
        else
            shown += c;
    }
    return shown;
}

bool ReadingCommands::holdsCyrillic(std::string_view utf8)
{
    // U+0400 to U+04FF: lead bytes D0 to D3.
    for (std::size_t i = 0; i + 1 < utf8.size(); ++i) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead >= 0xD0 && lead <= 0xD3 && (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80)
            return true;
    }
    return false;
}

ExitCode ReadingCommands::lookup(const Dictionary &dictionary, const LookupRequest &request, const Output &output)
{
    const std::vector<Query> &queries = request.queries;
    const bool one = queries.size() == 1 && !request.several;
    if (one && !queries.front().stored) {
        output.err("tarlodict: lookup: \"" + oneLine(queries.front().given)
                   + "\" holds a character the dictionary cannot store: nothing found\n");
        if (!request.json)
            return ExitCode::NotDone;
    }
    // A miss of one word is offered the words near it. In a big file they are found in the same
    // scan, until a record begins with the word: reading it twice costs a miss more than the
    // distances cost a hit. A smaller file, read on one thread in a millisecond, is read again
    // for a miss, so that a hit, the usual case, works out no distances.
    std::optional<NearWordRule> near;
    if (one && !request.json && request.suggest && !request.ignoreCase && queries.front().stored)
        near.emplace(*queries.front().stored);
    std::optional<NearWordsSink> nearWords;
    const std::vector<Finds> finds = findAll(dictionary, request, near ? &*near : nullptr, &nearWords);

    // A word that no stored word equals (case aside with -i) is looked up as a reader means it:
    // the stored word its forms reach, for all such words in one more reading of the file.
    const auto equalStored = [&](std::size_t i) { return finds[i].exact || (request.ignoreCase && finds[i].last); };
    std::vector<std::optional<Reached>> reached(queries.size());
    {
        std::vector<std::size_t> unequal;
        std::vector<std::string_view> texts;
        for (std::size_t i = 0; i < queries.size(); ++i) {
            if (queries[i].stored && !equalStored(i)) {
                unequal.push_back(i);
                texts.push_back(*queries[i].stored);
            }
        }
        if (!unequal.empty()) {
            DictFile file = dictionary.openForReading();
            std::vector<std::optional<Reached>> found = ReachedWords::find(dictionary, file, texts, Stemmer::english());
            file.close();
            for (std::size_t k = 0; k < unequal.size(); ++k)
                reached[unequal[k]] = std::move(found[k]);
        }
    }
    const auto hasText = [](const std::optional<std::string> &text) { return text && !text->empty(); };

    // A miss of one word: no word begins with it, and none of its forms reaches one. (Words
    // that begin with it are listed, as the window lists them.)
    const bool oneMisses = one && queries.front().stored && finds.front().words.empty()
                           && !(reached.front() && (!request.translationOnly || hasText(reached.front()->translation)));
    if (oneMisses && !request.json && request.suggest) {
        if (!nearWords) {
            // A small file, or case aside, where the look-up's own rule is not the prefix's:
            // the words near are found in a scan of their own.
            if (!near)
                near.emplace(*queries.front().stored);
            nearWords.emplace(*near, *queries.front().stored);
            DictFile file = dictionary.openForReading();
            dictionary.scan(file, *near, *nearWords);
            file.close();
        }
        suggest(queries.front(), *nearWords, reached.front() ? &reached.front()->word : nullptr, output);
    }

    bool anyFound = false;
    std::string out;
    for (std::size_t i = 0; i < queries.size(); ++i) {
        const Finds &found = finds[i];
        const std::optional<Reached> &form = reached[i];
        std::optional<std::string> translation = form ? std::optional(form->translation) : found.translation();
        const bool hasTranslation = hasText(translation);
        anyFound = anyFound || (request.translationOnly ? hasTranslation : (form || !found.words.empty()));
        // The stored word whose translation is given, and how the text reached it.
        std::optional<std::string> foundWord;
        const char *by = nullptr;
        if (found.exact) {
            foundWord = *queries[i].stored;
            by = "word";
        } else if (request.ignoreCase && found.last) {
            foundWord = found.lastWord;
            by = "case";
        } else if (form) {
            foundWord = form->word;
            by = WordForms::nameOf(form->by);
        }
        if (request.translationOnly && hasTranslation) {
            // The whole article: the record's translation and those of its parts.
            DictFile file = dictionary.openForReading();
            if (std::optional<std::string> whole = article(file, *foundWord))
                translation = std::move(whole);
            file.close();
        }
        if (form && !request.json) {
            std::string line = oneLine(queries[i].given) + ": ";
            StoredUtf8::appendWord(form->word, line);
            output.err(line + '\n');
        }
        if (request.json) {
            out += "{\"query\": ";
            JsonText::appendString(queries[i].given, out);
            out += ", \"words\": [";
            for (std::size_t w = 0; w < found.words.size(); ++w) {
                std::string shown;
                StoredUtf8::appendWord(found.words[w], shown);
                out += w == 0 ? "" : ", ";
                JsonText::appendString(shown, out);
            }
            out += "], \"translation\": ";
            if (hasTranslation) {
                std::string shown;
                StoredUtf8::appendTranslation(*translation, shown);
                JsonText::appendString(shown, out);
            } else {
                out += "null";
            }
            out += ", \"found\": ";
            if (foundWord) {
                std::string shown;
                StoredUtf8::appendWord(*foundWord, shown);
                JsonText::appendString(shown, out);
                out += ", \"by\": \"";
                out += by;
                out += '"';
            } else {
                out += "null, \"by\": null";
            }
            out += "}\n";
        } else if (request.translationOnly) {
            if (hasTranslation) {
                StoredUtf8::appendTranslation(*translation, out);
                out += '\n';
            }
        } else {
            // Several words: each answer under its word, as head(1) shows several files.
            if (!one)
                out += (i == 0 && !request.after ? "==> " : "\n==> ") + oneLine(queries[i].given) + " <==\n";
            if (form) {
                // The word a form reached, and its translation, as if it had been asked for.
                StoredUtf8::appendWord(form->word, out);
                out += '\n';
            } else {
                for (const std::string &word : found.words) {
                    StoredUtf8::appendWord(word, out);
                    out += '\n';
                }
            }
            if (hasTranslation && (form || !found.words.empty())) {
                out += '\n';
                StoredUtf8::appendTranslation(*translation, out);
                out += '\n';
            }
        }
        flushFull(out, output);
    }
    output.out(out);
    return anyFound ? ExitCode::Success : ExitCode::NotDone;
}

std::string_view ReadingCommands::lineAround(std::string_view text, std::size_t at)
{
    const std::size_t before = text.find_last_of("\r\n", at);
    const std::size_t start = before == std::string_view::npos ? 0 : before + 1;
    const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
    return text.substr(start, end - start);
}

void ReadingCommands::appendSearchJson(std::string_view word, std::string_view translation, std::string &out)
{
    std::string shownWord;
    std::string shownTranslation;
    StoredUtf8::appendWord(word, shownWord);
    StoredUtf8::appendTranslation(translation, shownTranslation);
    out += "{\"word\": ";
    JsonText::appendString(shownWord, out);
    out += ", \"translation\": ";
    JsonText::appendString(shownTranslation, out);
    out += "}\n";
}

void ReadingCommands::flushFull(std::string &out, const Output &output)
{
    if (out.size() < OutputPiece)
        return;
    output.out(out);
    out.clear();
}

namespace {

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
} // namespace

ExitCode ReadingCommands::search(Dictionary dictionary, const SearchRequest &request, const Output &output)
{
    if (!request.text.stored) {
        output.err("tarlodict: search: \"" + request.text.given
                   + "\" holds a character the dictionary cannot store: nothing found\n");
        return ExitCode::NotDone;
    }
    // A Russian text is looked for by its forms too.
    if (!request.inWords && holdsCyrillic(request.text.given))
        return russianSearch(std::move(dictionary), request, output);
    dictionary.setScanWindow(ScanWindow);
    const ContainsRule rule(*request.text.stored,
                            request.inWords ? ContainsRule::Field::Word : ContainsRule::Field::Translation);
    using Shown = MatchedLinesSink::Shown;
    MatchedLinesSink matches(rule,
                             request.json ? Shown::Whole : (request.inWords ? Shown::FirstLine : Shown::LineHolding));
    DictFile file = dictionary.openForReading();
    dictionary.scan(file, rule, matches);
    file.close();
    if (matches.found.empty())
        return ExitCode::NotDone;
    std::vector<MatchedLinesSink::Found> &found = matches.found;
    // The word list's order, equal words in the file's order: the matches are kept in file
    // order, so their place in the buffer decides between equal words, and the order is
    // total. With a limit below the matches, only the first `limit` are put in order.
    const auto before = [&](const MatchedLinesSink::Found &a, const MatchedLinesSink::Found &b) {
        if (a.key != b.key)
            return a.key < b.key;
        const std::string_view wordA = matches.word(a), wordB = matches.word(b);
        if (WordOrder::lessThan(wordA, wordB))
            return true;
        return !WordOrder::lessThan(wordB, wordA) && a.word < b.word;
    };
    if (request.limit > 0 && static_cast<std::size_t>(request.limit) < found.size()) {
        std::partial_sort(found.begin(), found.begin() + request.limit, found.end(), before);
        found.resize(static_cast<std::size_t>(request.limit));
    } else {
        std::sort(found.begin(), found.end(), before);
    }
    std::string out;
    out.reserve(OutputPiece * 2);
    for (const MatchedLinesSink::Found &f : found) {
        if (request.json) {
            appendSearchJson(matches.word(f), matches.text(f), out);
        } else {
            StoredUtf8::appendWord(matches.word(f), out);
            out += '\t';
            StoredUtf8::appendWord(matches.text(f), out);
            out += '\n';
        }
        flushFull(out, output);
    }
    output.out(out);
    return ExitCode::Success;
}
