#include "exchange/importer.h"

#include "dict/dictsearch.h"
#include "text/articles.h"
#include "text/cp1251.h"

#include <functional>
#include <map>
#include <string_view>

std::optional<DuplicatePolicy> duplicatePolicyNamed(QStringView name)
{
    if (name == u"skip")
        return DuplicatePolicy::Skip;
    if (name == u"replace")
        return DuplicatePolicy::Replace;
    if (name == u"add")
        return DuplicatePolicy::Add;
    if (name == u"keep")
        return DuplicatePolicy::Keep;
    return std::nullopt;
}

namespace {
std::uint64_t recordHash(std::string_view word, std::string_view translation)
{
    const std::uint64_t w = std::hash<std::string_view>()(word);
    return (w * 0x9E3779B97F4A7C15ULL) ^ (std::hash<std::string_view>()(translation) + (w << 6) + (w >> 2));
}

// An article's records: the place of its first, how many, and a hash of them all.
struct ArticleRun
{
    std::int64_t first = 0;
    std::int64_t count = 0;
    std::uint64_t hash = 0;

    bool sameAs(const ArticleRun &other) const { return count == other.count && hash == other.hash; }
};

// Groups records, handed over in order, into articles (Articles), each handed on with its
// word once it has ended.
class ArticleRuns
{
public:
    using Sink = std::function<void(const std::string &word, const ArticleRun &run)>;
    explicit ArticleRuns(Sink sink)
        : m_sink(std::move(sink))
    {
    }
    void add(std::int64_t place, std::string_view word, std::string_view translation)
    {
        if (m_open && Articles::isPartOf(word, m_word)) {
            ++m_run.count;
            m_run.hash = m_run.hash * 31 + recordHash(word, translation);
            return;
        }
        finish();
        m_word.assign(word);
        m_run = {place, 1, recordHash(word, translation)};
        m_open = true;
    }
    void finish()
    {
        if (m_open)
            m_sink(m_word, m_run);
        m_open = false;
    }

private:
    Sink m_sink;
    std::string m_word;
    ArticleRun m_run;
    bool m_open = false;
};

} // namespace

DictRewrite Importer::merge(DictFile *current)
{
    DictRewrite content;
    const std::int64_t spooled = m_spool.count();
    // The spool's records that the merge leaves out, by their place in it.
    std::vector<bool> dropped;
    std::int64_t droppedRecords = 0;
    // The words the file and the input both have, for the report.
    std::vector<std::string> both;
    if (current && m_duplicates != DuplicatePolicy::Add) {
        // The input's articles by their word, then the file's articles of those words: a
        // word is the article's, its parts go with it.
        std::unordered_map<std::string, std::vector<ArticleRun>> imported;
        {
            ArticleRuns runs([&](const std::string &word, const ArticleRun &run) { imported[word].push_back(run); });
            std::int64_t index = 0;
            m_spool.readAll([&](const DictEntry *records, std::size_t count) {
                for (std::size_t i = 0; i < count; ++i, ++index)
                    runs.add(index, records[i].word(), records[i].translation());
            });
            runs.finish();
        }
        std::map<std::int64_t, std::string> firstInFile; // the words both have, by their first place in the file
        std::unordered_map<std::string, std::vector<ArticleRun>> stored;
        {
            ArticleRuns runs([&](const std::string &word, const ArticleRun &run) {
                if (!imported.contains(word))
                    return;
                std::vector<ArticleRun> &ofWord = stored[word];
                if (ofWord.empty())
                    firstInFile.emplace(run.first, word);
                ofWord.push_back(run);
            });
            DictSearch::forEachRun(*current, [&](std::int64_t start, const DictEntry *run, std::size_t read) {
                for (std::size_t i = 0; i < read; ++i)
                    runs.add(start + static_cast<std::int64_t>(i), run[i].word(), run[i].translation());
            });
            runs.finish();
        }
        dropped.assign(static_cast<std::size_t>(spooled), false);
        const auto drop = [&](const ArticleRun &run) {
            for (std::int64_t i = run.first; i < run.first + run.count; ++i)
                dropped[static_cast<std::size_t>(i)] = true;
            droppedRecords += run.count;
        };
        for (const auto &[place, word] : firstInFile) {
            const std::vector<ArticleRun> &fromInput = imported[word];
            const std::vector<ArticleRun> &inFile = stored[word];
            both.push_back(word);
            if (m_duplicates == DuplicatePolicy::Skip) {
                // The user's word keeps its article: the input's articles of it go, parts and all.
                for (const ArticleRun &run : fromInput)
                    drop(run);
                ++m_summary.wordsKept;
            } else if (m_duplicates == DuplicatePolicy::Keep) {
                // Only an article the file has the same is left out.
                for (const ArticleRun &run : fromInput) {
                    if (std::any_of(inFile.begin(), inFile.end(), [&](const ArticleRun &o) { return o.sameAs(run); }))
                        drop(run);
                }
            } else {
                // The input's articles of the word, in order, in the place of the file's
                // first, and the file's others gone; nothing where the file has the same
                // articles in the same order already.
                for (const ArticleRun &run : fromInput)
                    drop(run);
                if (inFile.size() == fromInput.size()
                    && std::equal(inFile.begin(), inFile.end(), fromInput.begin(),
                                  [](const ArticleRun &a, const ArticleRun &b) { return a.sameAs(b); }))
                    continue;
                ++m_summary.replaced;
                std::vector<DictEntry> records;
                for (const ArticleRun &run : fromInput) {
                    for (std::int64_t i = run.first; i < run.first + run.count; ++i)
                        records.push_back(m_spool.at(i));
                }
                content.inserted.emplace_back(place, std::move(records));
                for (const ArticleRun &run : inFile) {
                    for (std::int64_t i = run.first; i < run.first + run.count; ++i)
                        content.removed.push_back(i);
                    m_summary.recordsReplaced += run.count;
                }
            }
        }
        std::sort(content.removed.begin(), content.removed.end());
    }
    if (m_duplicates == DuplicatePolicy::Skip || m_duplicates == DuplicatePolicy::Keep)
        m_summary.duplicates += droppedRecords;
    m_summary.added = spooled - droppedRecords;
    if (m_report && m_duplicates == DuplicatePolicy::Replace) {
        for (const std::string &word : both)
            report("article replaced", Cp1251::decode(word));
    } else if (m_report && droppedRecords > 0) {
        std::int64_t index = 0;
        m_spool.readAll([&](const DictEntry *records, std::size_t count) {
            for (std::size_t i = 0; i < count; ++i, ++index) {
                if (dropped[static_cast<std::size_t>(index)])
                    report("skipped as a duplicate", Cp1251::decode(records[i].word()));
            }
        });
    }
    content.streamedCount = m_summary.added;
    content.streamed = [this, dropped = std::move(dropped)](const DictRewrite::RecordWriter &write) {
        std::int64_t index = 0;
        std::vector<DictEntry> kept;
        m_spool.readAll([&](const DictEntry *records, std::size_t count) {
            if (dropped.empty()) {
                write(records, count);
                index += static_cast<std::int64_t>(count);
                return;
            }
            kept.clear();
            for (std::size_t i = 0; i < count; ++i, ++index) {
                if (!dropped[static_cast<std::size_t>(index)])
                    kept.push_back(records[i]);
            }
            write(kept.data(), kept.size());
        });
    };
    return content;
}
