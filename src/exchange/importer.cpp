#include "exchange/importer.h"

#include "dict/dictsearch.h"
#include "exchange/phrases.h"
#include "exchange/storedtext.h"
#include "text/cp1251text.h"
#include "text/messagetext.h"
#include "textcore/articles.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string_view>

namespace {
// Adds `word` to a summary's list, as a terminal shows it on one line: its first 60
// characters, a control character as U+FFFD. The list keeps only the words it shows.
void listWord(QStringList &list, const QString &word)
{
    if (list.size() >= ImportSummary::Listed)
        return;
    list.append(ImportSummary::shown(word));
}
} // namespace

QString ImportSummary::shown(QStringView word)
{
    constexpr qsizetype Shown = 60;
    QStringView kept = word.first(std::min(word.size(), Shown));
    if (kept.size() == Shown && kept.back().isHighSurrogate())
        kept.chop(1);
    QString out = MessageText::onOneLine(kept);
    if (word.size() > out.size())
        out += u'…';
    return out;
}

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

Importer::Importer(DuplicatePolicy duplicates, bool replaceUnencodable, const QString &spoolFolder)
    : m_duplicates(duplicates)
    , m_replaceUnencodable(replaceUnencodable)
    , m_spool(spoolFolder)
{
}

void Importer::take(SourceEntry &&entry)
{
    ++m_summary.read;
    m_summary.cleanup += entry.cleanup;
    const QString read = entry.word; // shared, not copied
    // Folded before anything is dropped: what folding mends is no reason to skip an entry.
    // What the code page holds is kept as it is: the readers of other dictionaries fold their
    // no-break spaces and soft hyphens themselves, and the tool's own export reads back whole.
    StorableText::Counts folded = entry.folding;
    StoredText::Encoded word = StoredText::encode(entry.word);
    if (word.unencodable > 0) {
        entry.word = StorableText::fold(entry.word, &folded, StorableText::Untypeable::Kept);
        word = StoredText::encode(entry.word);
    }
    StoredText::Encoded translation = StoredText::encode(entry.translation);
    if (translation.unencodable > 0) {
        entry.translation = StorableText::fold(entry.translation, &folded, StorableText::Untypeable::Kept);
        translation = StoredText::encode(entry.translation);
    }
    m_summary.folding += folded;
    if (word.bytes.empty()) {
        ++m_summary.empty;
        report("skipped as empty, its translation",
               QStringView(entry.translation).first(std::min<qsizetype>(entry.translation.size(), 60)));
        return;
    }
    // A dictionary's headword longer than a record holds is cut after its last whole word that
    // fits (or at the field's end), so that its article is still found by its beginning. A
    // user's own word cut would be another word: it is skipped, never cut.
    if (word.bytes.size() > DictEntry::WordCapacity && entry.article) {
        const std::size_t space = word.bytes.rfind(' ', DictEntry::WordCapacity);
        word.bytes.resize(space != std::string::npos && space > 0 ? space : DictEntry::WordCapacity);
        ++m_summary.wordsCut;
        report("headword cut to 50 bytes", read);
    }
    if (word.bytes.size() > DictEntry::WordCapacity) {
        ++m_summary.tooLong;
        listWord(m_summary.tooLongWords, read);
        report("skipped as too long", read);
        return;
    }
    const qint64 unencodable = word.unencodable + translation.unencodable + entry.unencodableBeyond;
    if (unencodable > 0) {
        if (!m_replaceUnencodable) {
            ++m_summary.unencodable;
            listWord(m_summary.unencodableWords, read);
            report("skipped for characters Windows-1251 cannot hold", read);
            return;
        }
        m_summary.charactersReplaced += unencodable;
        report("characters replaced by ?", read);
    }
    if (folded.total() > 0)
        report("characters folded", read);
    if (entry.cleanup.transcriptions > 0)
        report("transcriptions dropped", read);
    if (entry.heldInPart) {
        ++m_summary.cut;
        report("translation cut to 250 bytes", read);
    }
    m_takingStoredRecord = entry.storedRecord;
    keepParts(word.bytes, translation.bytes, read);
    if (entry.article)
        keepPhrases(entry.word, entry.translation);
}

std::string Importer::partWord(std::string_view headword, int number, int last)
{
    const int width = std::max<int>(2, static_cast<int>(std::to_string(last).size()));
    std::string digits = std::to_string(number);
    digits.insert(0, static_cast<std::size_t>(std::max<int>(0, width - static_cast<int>(digits.size()))), '0');
    return std::string(headword) + " (" + digits + ")";
}

void Importer::keepParts(const std::string &word, const std::string &translation, QStringView read)
{
    if (translation.size() <= DictEntry::TranslationCapacity) {
        keep(word, {translation}, read);
        return;
    }
    std::vector<std::string_view> parts;
    if (!m_oneRecord)
        parts = StoredText::parts(translation);
    const auto found = m_lastPart.find(word);
    const int before = found == m_lastPart.end() ? 1 : found->second;
    const int last = before + static_cast<int>(parts.size()) - 1;
    // A headword too long for its parts' words keeps one record, as the one-record import does.
    if (parts.size() < 2 || partWord(word, last, last).size() > DictEntry::WordCapacity) {
        std::string first = translation;
        StoredText::fitTranslation(first);
        ++m_summary.cut;
        report("translation cut to 250 bytes", read);
        keep(word, {std::string_view(first)}, read);
        return;
    }
    if (!keep(word, parts, read, before, last))
        return;
    m_lastPart[word] = last;
    m_summary.parts += static_cast<qint64>(parts.size()) - 1;
}

void Importer::keepPhrases(const QString &headword, const QString &translation)
{
    for (const Definitions::Entry &phrase : Phrases::of(headword, translation)) {
        const StoredText::Encoded word = StoredText::encode(phrase.word);
        const StoredText::Encoded text = StoredText::encode(phrase.translation);
        if (word.unencodable > 0 || text.unencodable > 0 || word.bytes.size() > DictEntry::WordCapacity)
            continue;
        // A phrase too long for a record gets parts, as an article does.
        const std::int64_t before = m_spool.count();
        keepParts(word.bytes, text.bytes, phrase.word);
        if (m_spool.count() > before)
            ++m_summary.phrases;
    }
}

bool Importer::repeats(std::int64_t first, const std::vector<std::string_view> &parts)
{
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::int64_t index = first + static_cast<std::int64_t>(i);
        if (index >= m_spool.count() || m_spool.at(index).translation() != parts[i])
            return false;
    }
    return true;
}

void Importer::append(const std::string &word, std::string_view translation)
{
    DictEntry record;
    record.setWord(word);
    record.setTranslation(translation);
    m_spool.append(record);
}

bool Importer::keep(const std::string &word, const std::vector<std::string_view> &parts, QStringView read,
                    int firstPart, int lastPart)
{
    if (m_duplicates != DuplicatePolicy::Add) {
        std::uint64_t hash = 0;
        for (const std::string_view part : parts)
            hash = hash * 31 + std::hash<std::string_view>()(part);
        const auto [found, isNew] = m_words.try_emplace(word, Word{m_spool.count(), hash});
        if (!isNew) {
            // A homonym is kept; the same entry again, with the same parts, is not.
            std::vector<std::pair<std::int64_t, std::uint64_t>> &others = m_homonyms[found->second.first];
            const auto same = [&](std::int64_t index, std::uint64_t stored) {
                return stored == hash && repeats(index, parts);
            };
            if (!m_takingStoredRecord
                && (same(found->second.first, found->second.hash)
                    || std::any_of(others.begin(), others.end(),
                                   [&](const auto &o) { return same(o.first, o.second); }))) {
                ++m_summary.duplicates;
                report("skipped as a duplicate", read);
                return false;
            }
            others.emplace_back(m_spool.count(), hash);
        }
    }
    append(word, parts.front());
    for (std::size_t i = 1; i < parts.size(); ++i)
        append(partWord(word, firstPart + static_cast<int>(i), lastPart), parts[i]);
    return true;
}

void Importer::report(const char *reason, QStringView what) const
{
    if (m_report)
        m_report(reason, what);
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
            report("article replaced", Cp1251Text::decode(word));
    } else if (m_report && droppedRecords > 0) {
        std::int64_t index = 0;
        m_spool.readAll([&](const DictEntry *records, std::size_t count) {
            for (std::size_t i = 0; i < count; ++i, ++index) {
                if (dropped[static_cast<std::size_t>(index)])
                    report("skipped as a duplicate", Cp1251Text::decode(records[i].word()));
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

QString ImportSummary::text(bool everyCounter, qsizetype listed) const
{
    QString out;
    // The entries read always; every other counter only where it counted something, unless
    // every one is asked for.
    const auto line = [&out, everyCounter](const char *what, qint64 count) {
        if (count > 0 || everyCounter)
            out += QStringLiteral("%1: %2\n").arg(QLatin1String(what)).arg(count);
    };
    out += QStringLiteral("entries read: %1\n").arg(read + input.damaged + input.badWords);
    line("added", added);
    line("replaced", replaced);
    line("records of the dictionary replaced", recordsReplaced);
    line("skipped as damaged (length bytes above 50 or 250)", input.damaged);
    line("stray bytes after the last record, left out", input.strayBytes);
    line("bytes not UTF-8, read as Windows-1252", input.windows1252);
    line("lines about the dictionary itself, left out", input.metadata);
    line("skipped as words empty or beginning with a space", input.badWords);
    line("skipped as duplicates", duplicates);
    line("words the dictionary has, their articles skipped whole", wordsKept);
    line("skipped as too long", tooLong);
    line("dictionaries' headwords cut to 50 bytes", wordsCut);
    line("skipped as empty", empty);
    line("skipped for characters Windows-1251 cannot hold", unencodable);
    line("translations cut to 250 bytes", cut);
    line("parts of long entries stored as records of their own", parts);
    line("phrases stored as words of their own", phrases);
    line("characters replaced by ?", charactersReplaced);
    line("transcriptions dropped", cleanup.transcriptions);
    line("line breaks of wrapped paragraphs joined", cleanup.breaksJoined);
    line("cross-reference braces taken off", cleanup.braces);
    line("label underscores taken off", cleanup.labels);
    line("stress and other combining marks dropped", folding.marksDropped);
    line("letters with a diacritic made plain", folding.lettersFolded);
    line("hyphens and dashes made ones Windows-1251 has", folding.dashesReplaced);
    line("no-break and other spaces made plain spaces", folding.spacesMade);
    line("soft hyphens and zero-width characters dropped", folding.invisiblesDropped);
    line("sharp s, ligatures and other compatibility forms written out", folding.formsWritten);
    const auto list = [&](const char *title, const QStringList &words, qint64 count) {
        if (words.isEmpty())
            return;
        out += QStringLiteral("%1:\n").arg(QLatin1String(title));
        for (qsizetype i = 0; i < words.size() && i < listed; ++i)
            out += QStringLiteral("  %1\n").arg(words[i]);
        if (count > std::min(listed, words.size()))
            out += QStringLiteral("  … and %1 more\n").arg(count - std::min(listed, words.size()));
    };
    list("too long (more than 50 bytes)", tooLongWords, tooLong);
    list("with characters Windows-1251 cannot hold", unencodableWords, unencodable);
    return out;
}
