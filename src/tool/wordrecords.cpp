/*
 * Finds a word's records by scanning the dictionary file in runs, and puts together an article
 * that is spread over several records. A record's place is its run's first place plus its index in
 * the run. An article starts at a record whose word matches exactly and takes in the numbered
 * parts that directly follow it.
 */
#include "tool/wordrecords.h"

#include "dict/dictsearch.h"

std::vector<std::int64_t> WordRecords::placesOf(DictFile &file, std::string_view word)
{
    std::vector<std::int64_t> places;
    DictSearch::forEachRun(file, [&](std::int64_t first, const DictEntry *run, std::size_t read) {
        for (std::size_t i = 0; i < read; ++i) {
            if (run[i].word() == word)
                places.push_back(first + static_cast<std::int64_t>(i));
        }
    });
    return places;
}

bool WordRecords::isPartOf(std::string_view candidate, std::string_view headword)
{
    // The shortest mark, such as " (2)", takes four bytes.
    if (candidate.size() < headword.size() + 4 || !candidate.starts_with(headword))
        return false;
    const std::string_view mark = candidate.substr(headword.size());
    if (!mark.starts_with(" (") || !mark.ends_with(')'))
        return false;
    // Drops " (" and ")": the mark " (12)" has five bytes, so two are taken from index 2, "12".
    const std::string_view digits = mark.substr(2, mark.size() - 3);
    return !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
}

namespace {
bool isSmallLetter(unsigned char c)
{
    // Windows-1251 has its small Cyrillic letters from 0xE0 up, except ё at 0xB8.
    return (c >= 'a' && c <= 'z') || c >= 0xE0 || c == 0xB8;
}

bool endsInsideSentence(std::string_view text)
{
    if (text.empty())
        return false;
    const auto c = static_cast<unsigned char>(text.back());
    return c == ',' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0xC0 || c == 0xA8 || c == 0xB8;
}
} // namespace

std::optional<std::string> WordRecords::article(DictFile &file, std::string_view word)
{
    std::optional<std::string> text;
    // Kept outside the scan's callback, so an article can go on across two runs. The -1 matches no
    // place until a headword has set the text.
    std::int64_t next = -1; // the place of the record that may go on the article
    DictSearch::forEachRun(file, [&](std::int64_t first, const DictEntry *run, std::size_t read) {
        for (std::size_t i = 0; i < read; ++i) {
            const std::int64_t place = first + static_cast<std::int64_t>(i);
            const std::string_view stored = run[i].word();
            // A later record with the same word starts the article afresh, so the last one wins.
            if (stored == word) {
                text = std::string(run[i].translation());
                next = place + 1;
            } else if (place == next && isPartOf(stored, word)) {
                const std::string_view part = run[i].translation();
                // "a kind of" and "tree" are joined by a space; after "a plant." the part begins a
                // new line.
                const bool goesOn = endsInsideSentence(*text) && !part.empty()
                                    && isSmallLetter(static_cast<unsigned char>(part.front()));
                *text += goesOn ? " " : "\r\n";
                *text += part;
                next = place + 1;
            }
        }
    });
    return text;
}

QString WordRecords::records(std::size_t count)
{
    return count == 1 ? QStringLiteral("1 record") : QStringLiteral("%1 records").arg(count);
}
