#include "tool/importer.h"

#include "dict/dictsearch.h"
#include "tool/storedtext.h"

#include <array>
#include <map>

Importer::Importer(DuplicatePolicy duplicates, bool replaceUnencodable)
    : m_duplicates(duplicates)
    , m_replaceUnencodable(replaceUnencodable)
{
}

void Importer::take(SourceEntry &&entry)
{
    ++m_summary.read;
    m_summary.transcriptionsDropped += entry.transcriptionDropped;
    const StoredText::Encoded word = StoredText::encode(entry.word);
    StoredText::Encoded translation = StoredText::encode(entry.translation);
    if (word.bytes.empty()) {
        ++m_summary.empty;
        return;
    }
    // A cut word would be another word: it is skipped, never cut.
    if (word.bytes.size() > DictEntry::WordCapacity) {
        ++m_summary.tooLong;
        m_summary.tooLongWords.append(entry.word);
        return;
    }
    if (word.unencodable + translation.unencodable > 0) {
        if (!m_replaceUnencodable) {
            ++m_summary.unencodable;
            m_summary.unencodableWords.append(entry.word);
            return;
        }
        m_summary.charactersReplaced += word.unencodable + translation.unencodable;
    }
    m_summary.cut += StoredText::fitTranslation(translation.bytes);
    DictEntry record;
    record.setWord(word.bytes);
    record.setTranslation(translation.bytes);
    m_entries.push_back(record);
}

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
    // record this import appends.
    std::unordered_map<std::string, std::int64_t> first;
    if (current) {
        std::array<DictEntry, DictSearch::RunLength> run;
        current->seek(0);
        while (!current->atEnd()) {
            const std::int64_t start = current->position();
            const std::size_t read = current->readEntries(run.data(), run.size());
            for (std::size_t i = 0; i < read; ++i)
                first.try_emplace(std::string(run[i].word()), start + static_cast<std::int64_t>(i));
        }
    }

    std::map<std::int64_t, std::string> translations;
    for (DictEntry &entry : m_entries) {
        const auto [found, isNew] =
            first.try_emplace(std::string(entry.word()), -1 - static_cast<std::int64_t>(content.appended.size()));
        if (isNew) {
            content.appended.push_back(entry);
            ++m_summary.added;
        } else if (m_duplicates == DuplicatePolicy::Skip) {
            ++m_summary.duplicates;
        } else if (found->second >= 0) {
            translations[found->second] = std::string(entry.translation());
            ++m_summary.replaced;
        } else {
            content.appended[static_cast<std::size_t>(-1 - found->second)].setTranslation(entry.translation());
            ++m_summary.replaced;
        }
    }
    m_entries = {};
    content.translations.assign(translations.begin(), translations.end());
    return content;
}

QString ImportSummary::text(qsizetype listed) const
{
    QString out;
    const auto line = [&out](const char *what, qint64 count) {
        out += QStringLiteral("%1: %2\n").arg(QLatin1String(what)).arg(count);
    };
    line("entries read", read);
    line("added", added);
    line("replaced", replaced);
    line("skipped as duplicates", duplicates);
    line("skipped as too long", tooLong);
    line("skipped as empty", empty);
    line("skipped for characters Windows-1251 cannot hold", unencodable);
    line("translations cut to 250 bytes", cut);
    line("characters replaced by ?", charactersReplaced);
    line("transcriptions dropped", transcriptionsDropped);
    const auto list = [&](const char *title, const QStringList &words) {
        if (words.isEmpty())
            return;
        out += QStringLiteral("%1:\n").arg(QLatin1String(title));
        for (qsizetype i = 0; i < words.size() && i < listed; ++i)
            out += QStringLiteral("  %1\n").arg(words[i]);
        if (words.size() > listed)
            out += QStringLiteral("  … and %1 more\n").arg(words.size() - listed);
    };
    list("too long (more than 50 bytes)", tooLongWords);
    list("with characters Windows-1251 cannot hold", unencodableWords);
    return out;
}
