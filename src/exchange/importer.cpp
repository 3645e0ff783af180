#include "exchange/importer.h"

#include "exchange/articleparts.h"
#include "exchange/phrases.h"
#include "exchange/storedtext.h"

#include <algorithm>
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
    CharFolding::Counts folded = entry.folding;
    StoredText::Encoded word = StoredText::encode(entry.word);
    if (word.unencodable > 0) {
        entry.word = CharFolding::fold(entry.word, &folded, CharFolding::Untypeable::Kept);
        word = StoredText::encode(entry.word);
    }
    StoredText::Encoded translation = StoredText::encode(entry.translation);
    if (translation.unencodable > 0) {
        entry.translation = CharFolding::fold(entry.translation, &folded, CharFolding::Untypeable::Kept);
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
    std::vector<std::string> texts;
    if (!m_oneRecord)
        texts = StoredText::parts(translation);
    const std::vector<std::string_view> parts(texts.begin(), texts.end());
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
