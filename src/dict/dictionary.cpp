#include "dict/dictionary.h"

#include "dict/dictsearch.h"
#include "dict/filereplacement.h"

#include <array>

LookupSink::~LookupSink() = default;

Dictionary::Dictionary(std::string path)
    : m_path(std::move(path))
{
}

DictFile Dictionary::openExisting() const
{
    DictFile file;
    file.openExisting(m_path);
    return file;
}

DictFile Dictionary::createEmpty() const
{
    DictFile file;
    file.createEmpty(m_path);
    return file;
}

DictFile Dictionary::openForReading() const
{
    DictFile file;
    file.openForReading(m_path);
    return file;
}

void Dictionary::lookUp(DictFile &file, std::string_view prefix, LookupSink &sink) const
{
    std::array<DictEntry, DictSearch::RunLength> run;
    while (!file.atEnd()) {
        const std::size_t read = file.readEntries(run.data(), run.size());
        for (std::size_t i = 0; i < read; ++i) {
            const std::string_view word = run[i].word();
            if (!DictSearch::beginsWith(word, prefix))
                continue;
            if (word.size() == prefix.size())
                sink.exactMatch(run[i]);
            sink.matched(word);
        }
    }
}

std::optional<DictEntry> Dictionary::findFirst(DictFile &file, std::string_view word) const
{
    file.seek(0);
    return DictSearch::findFirst(file, word);
}

void Dictionary::append(DictFile &file, const DictEntry &entry) const
{
    file.seek(file.count());
    file.writeEntry(entry);
}

Dictionary::FoundRecord::FoundRecord(DictFile &file, std::int64_t place, const DictEntry &entry)
    : m_file(file)
    , m_place(place)
    , m_entry(entry)
{
}

void Dictionary::FoundRecord::rewriteTranslation(std::string_view translation)
{
    m_entry.setTranslation(translation);
    m_file.seek(m_place);
    m_file.writeEntry(m_entry);
}

std::optional<Dictionary::FoundRecord> Dictionary::findForChange(DictFile &file, std::string_view word) const
{
    const std::optional<DictEntry> found = findFirst(file, word);
    if (!found)
        return std::nullopt;
    return FoundRecord(file, file.position() - 1, *found);
}

bool Dictionary::deleteFirst(DictFile &file, std::string_view word) const
{
    if (!findFirst(file, word))
        return false;
    DictSearch::moveUp(file);
    file.seek(file.count() - 1);
    file.truncateHere();
    return true;
}

bool Dictionary::rewrite(const std::function<std::optional<DictRewrite>(DictFile *current)> &plan) const
{
    DictFile current;
    try {
        current.openExisting(m_path);
    } catch (const DictIoError &failure) {
        if (failure.code() != DictIoError::FileNotFound)
            throw;
    }
    // The writers' lock goes here, on `current`.
    const std::optional<DictRewrite> content = plan(current.isOpen() ? &current : nullptr);
    if (!content || content->changesNothing())
        return false;

    FileReplacement replacement(m_path);
    if (current.isOpen()) {
        std::array<DictEntry, DictSearch::RunLength> run;
        auto next = content->translations.begin();
        current.seek(0);
        while (!current.atEnd()) {
            const std::int64_t first = current.position();
            const std::size_t read = current.readEntries(run.data(), run.size());
            for (; next != content->translations.end() && next->first < first + static_cast<std::int64_t>(read); ++next)
                run[static_cast<std::size_t>(next->first - first)].setTranslation(next->second);
            replacement.write(run.data(), read * DictEntry::RecordSize);
        }
        if (content->appended.empty()) {
            const std::string stray = current.readStrayBytes();
            replacement.write(stray.data(), stray.size());
        }
    }
    replacement.write(content->appended.data(), content->appended.size() * DictEntry::RecordSize);
    replacement.commit();
    return true;
}
