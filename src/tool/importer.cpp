/*
 * Gathers the entries of an import as dictionary records and works out how they change an existing
 * dictionary. Each entry is folded, encoded and checked on its own by take(), which either keeps
 * it in m_entries or counts why it was skipped. Once the last entry is in, merge() matches the
 * kept records by word against the file and against each other, and returns records to append and
 * translations to replace; it writes nothing itself. It also empties m_entries, so it is meant to
 * be called once. Both steps count into m_summary, which text() then prints.
 */
#include "tool/importer.h"

#include "dict/dictsearch.h"
#include "text/cp1251.h"
#include "tool/storedtext.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <unordered_set>

namespace {
// Adds `word` to a summary's list, as a terminal shows it on one line: its first 60
// characters, a control character as U+FFFD. The list keeps only the words it shows.
void listWord(QStringList &list, const QString &word)
{
    // Only the list stops growing here; the callers' counters go on, and text() uses them to say
    // how many words are not listed.
    if (list.size() >= ImportSummary::Listed)
        return;
    list.append(ImportSummary::shown(word));
}
} // namespace

QString ImportSummary::shown(QStringView word)
{
    // Counted in UTF-16 units, so a character outside the basic plane takes two.
    constexpr qsizetype Shown = 60;
    QString out = word.first(std::min(word.size(), Shown)).toString();
    // A cut between the two halves of a surrogate pair would leave half a character, so that half
    // goes too and 59 units remain.
    if (out.size() == Shown && out.back().isHighSurrogate())
        out.chop(1);
    for (QChar &c : out) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QChar(QChar::ReplacementCharacter);
    }
    // Compared after the chop, so the ellipsis also marks a shortened pair. A word of 60 units
    // gets none, one of 61 does.
    if (word.size() > out.size())
        out += u'…';
    return out;
}

Importer::Importer(DuplicatePolicy duplicates, bool replaceUnencodable)
    : m_duplicates(duplicates)
    , m_replaceUnencodable(replaceUnencodable)
{
}

// The checks run in a fixed order and the first that fails ends the entry, so a skipped entry is
// counted under one reason: a word both too long and not encodable counts as too long. An entry
// that is kept may still be reported several times, for instance as folded and as cut.
void Importer::take(SourceEntry &&entry)
{
    ++m_summary.read;
    m_summary.cleanup += entry.cleanup;
    // Kept so that lists and reports show the word as the input had it, before folding.
    const QString read = entry.word; // shared, not copied
    // Folded before anything is dropped: what folding mends is no reason to skip an entry.
    CharFolding::Counts folded;
    entry.word = CharFolding::fold(entry.word, &folded);
    entry.translation = CharFolding::fold(entry.translation, &folded);
    // Added before the checks, so the folding counters include entries that are skipped later.
    m_summary.folding += folded;
    const StoredText::Encoded word = StoredText::encode(entry.word);
    StoredText::Encoded translation = StoredText::encode(entry.translation);
    // There is no word to name the entry by, so the report shows the start of its translation
    // instead.
    if (word.bytes.empty()) {
        ++m_summary.empty;
        report("skipped as empty, its translation",
               QStringView(entry.translation).first(std::min<qsizetype>(entry.translation.size(), 60)));
        return;
    }
    // A cut word would be another word: it is skipped, never cut.
    if (word.bytes.size() > DictEntry::WordCapacity) {
        ++m_summary.tooLong;
        listWord(m_summary.tooLongWords, read);
        report("skipped as too long", read);
        return;
    }
    // Both fields are judged together. Skipping counts the entry once, while replacing counts
    // characters: one in the word and two in the translation add 3.
    if (word.unencodable + translation.unencodable > 0) {
        if (!m_replaceUnencodable) {
            ++m_summary.unencodable;
            listWord(m_summary.unencodableWords, read);
            report("skipped for characters Windows-1251 cannot hold", read);
            return;
        }
        m_summary.charactersReplaced += word.unencodable + translation.unencodable;
        report("characters replaced by ?", read);
    }
    if (folded.total() > 0)
        report("characters folded", read);
    if (entry.cleanup.transcriptions > 0)
        report("transcriptions dropped", read);
    // Done after the last reason to skip, so the counter covers only records that are kept. True
    // means that something was cut off.
    if (StoredText::fitTranslation(translation.bytes)) {
        ++m_summary.cut;
        report("translation cut to 250 bytes", read);
    }
    DictEntry record;
    record.setWord(word.bytes);
    record.setTranslation(translation.bytes);
    m_entries.push_back(record);
}

void Importer::report(const char *reason, QStringView what) const
{
    if (m_report)
        m_report(reason, what);
}

// With a null `current`, the input's records are compared only with each other. The Add policy
// needs no comparison at all and returns before the file is read.
DictRewrite Importer::merge(DictFile *current)
{
    DictRewrite content;
    if (m_duplicates == DuplicatePolicy::Add) {
        m_summary.added = static_cast<qint64>(m_entries.size());
        content.appended = std::move(m_entries);
        m_entries = {};
        return content;
    }

    // Where each word is first found: a place in the file (from 0), or -1 - the index of a
    // record this import appends; and, for Replace, the places of the file's later records
    // with a word found before.
    std::unordered_map<std::string, std::int64_t> first;
    std::unordered_multimap<std::string, std::int64_t> later;
    if (current) {
        std::array<DictEntry, DictSearch::RunLength> run;
        current->seek(0);
        while (!current->atEnd()) {
            // Taken before the read, which moves the position on. A run that starts at 100 has its
            // third record, i = 2, at place 102.
            const std::int64_t start = current->position();
            const std::size_t read = current->readEntries(run.data(), run.size());
            for (std::size_t i = 0; i < read; ++i) {
                const std::int64_t place = start + static_cast<std::int64_t>(i);
                // try_emplace leaves an existing key alone, so `first` keeps the earliest place of
                // a word. Skip needs to know only that the word exists; Replace also needs the
                // other places.
                const auto [found, isNew] = first.try_emplace(std::string(run[i].word()), place);
                if (!isNew && m_duplicates == DuplicatePolicy::Replace)
                    later.emplace(found->first, place);
            }
        }
    }

    std::map<std::int64_t, std::string> translations;
    std::set<std::size_t> appendedReplaced;
    std::unordered_set<std::string> wordsReplaced;
    for (DictEntry &entry : m_entries) {
        // The size before push_back is the index the new record will get. Index 0 is stored as -1
        // and index 2 as -3, so an appended record cannot be mistaken for place 0 of the file.
        const auto [found, isNew] =
            first.try_emplace(std::string(entry.word()), -1 - static_cast<std::int64_t>(content.appended.size()));
        if (isNew) {
            content.appended.push_back(entry);
            ++m_summary.added;
        } else if (m_duplicates == DuplicatePolicy::Skip) {
            // The earlier record may be in the file or from this same input; both count as
            // duplicates.
            ++m_summary.duplicates;
            report("skipped as a duplicate", Cp1251::decode(entry.word()));
        } else if (found->second >= 0) {
            // Every record with the word, so that the list and the look-up both show the new one.
            translations[found->second] = std::string(entry.translation());
            const auto [from, to] = later.equal_range(found->first);
            for (auto it = from; it != to; ++it)
                translations[it->second] = std::string(entry.translation());
            wordsReplaced.insert(found->first);
            report("translation replaced", Cp1251::decode(entry.word()));
        } else {
            // Undoes the coding: -3 gives index 2. The record is not in the file yet, so it is
            // changed where it waits to be appended, and the last translation in the input wins.
            const auto appended = static_cast<std::size_t>(-1 - found->second);
            content.appended[appended].setTranslation(entry.translation());
            appendedReplaced.insert(appended);
            wordsReplaced.insert(found->first);
            report("translation replaced", Cp1251::decode(entry.word()));
        }
    }
    m_entries = {};
    // Words and records are counted apart: a word at three places in the file, replaced twice by
    // the input, gives 1 word and 3 records.
    m_summary.replaced = static_cast<qint64>(wordsReplaced.size());
    m_summary.recordsReplaced = static_cast<qint64>(translations.size() + appendedReplaced.size());
    // The map hands the changes over sorted by place, each place once.
    content.translations.assign(translations.begin(), translations.end());
    return content;
}

QString ImportSummary::text(qsizetype listed) const
{
    QString out;
    const auto line = [&out](const char *what, qint64 count) {
        out += QStringLiteral("%1: %2\n").arg(QLatin1String(what)).arg(count);
    };
    // Damaged records are not among the entries take() counted, so they are added here to make up
    // the total.
    line("entries read", read + input.damaged);
    line("added", added);
    line("replaced", replaced);
    line("records whose translation was replaced", recordsReplaced);
    if (input.damaged > 0)
        line("skipped as damaged (length bytes above 50 or 250)", input.damaged);
    if (input.strayBytes > 0)
        line("stray bytes after the last record, left out", input.strayBytes);
    line("skipped as duplicates", duplicates);
    line("skipped as too long", tooLong);
    line("skipped as empty", empty);
    line("skipped for characters Windows-1251 cannot hold", unencodable);
    line("translations cut to 250 bytes", cut);
    line("characters replaced by ?", charactersReplaced);
    line("transcriptions dropped", cleanup.transcriptions);
    line("line breaks of wrapped paragraphs joined", cleanup.breaksJoined);
    line("cross-reference braces taken off", cleanup.braces);
    line("label underscores taken off", cleanup.labels);
    line("stress and other combining marks dropped", folding.marksDropped);
    line("letters with a diacritic made plain", folding.lettersFolded);
    line("hyphens and dashes made ones Windows-1251 has", folding.dashesReplaced);
    const auto list = [&](const char *title, const QStringList &words, qint64 count) {
        if (words.isEmpty())
            return;
        out += QStringLiteral("%1:\n").arg(QLatin1String(title));
        for (qsizetype i = 0; i < words.size() && i < listed; ++i)
            out += QStringLiteral("  %1\n").arg(words[i]);
        // The rest is taken from the full count, not from the stored list: with 25 skipped, 20
        // stored and `listed` at 10, it says 15 more.
        if (count > std::min(listed, words.size()))
            out += QStringLiteral("  … and %1 more\n").arg(count - std::min(listed, words.size()));
    };
    list("too long (more than 50 bytes)", tooLongWords, tooLong);
    list("with characters Windows-1251 cannot hold", unencodableWords, unencodable);
    return out;
}
