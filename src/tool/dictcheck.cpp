/*
 * Checks a dictionary in two stages. The first goes through the records in file order, judges each
 * by itself, compares it with its two neighbours before it, and files its number under its word.
 * The second goes through the gathered words and splits each repeated one into groups with the
 * same translation, reading single records again only to confirm a match of hashes. The checks of
 * one record and of a tear work on entries in memory alone, and describe turns a finding into its
 * line.
 */
#include "tool/dictcheck.h"

#include "dict/dictentry.h"
#include "dict/dictsearch.h"
#include "text/cp1251.h"
#include "text/entrytext.h"
#include "text/showntext.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

DictCheck::Report DictCheck::analyse(DictFile &file)
{
    using Kind = Finding::Kind;
    Report report;
    report.records = file.count();
    if (const std::size_t stray = file.readStrayBytes().size(); stray > 0)
        report.findings.push_back({Kind::StrayBytes, 0, static_cast<std::int64_t>(stray), {}, {}});
    // Each word with the numbers of its records, in the order words first appear, and a hash
    // of each record's translation: only records whose hashes agree are read again.
    std::unordered_map<std::string, std::size_t> seen;
    // `seen` maps a word to its index here, and hashes[w][i] belongs to words[w].records[i]: the
    // two lists must grow together.
    std::vector<Finding> words;
    std::vector<std::vector<std::uint64_t>> hashes;
    // The two records before, which a torn record, the middle one of three, would be made of.
    std::array<std::size_t, 16> listed{};
    // These live outside the callback so that three neighbours are compared even where one run of
    // records ends and the next begins.
    std::optional<DictEntry> twoBack;
    std::optional<DictEntry> previous;
    DictSearch::forEachRun(file, [&](std::int64_t first, const DictEntry *run, std::size_t read) {
        for (std::size_t i = 0; i < read; ++i) {
            const DictEntry &entry = run[i];
            const std::int64_t number = first + static_cast<std::int64_t>(i) + 1;
            // A tear shows only once the record after it is read, so the one judged is `previous`.
            // At number 3 that is record 2, whose place counted from 0 is 1, hence number - 2.
            // `twoBack` is set only after `previous` was, so `previous` holds a value here.
            if (twoBack && looksTorn(*twoBack, *previous, number - 2, entry))
                report.findings.push_back({Kind::TornRecord,
                                           number - 1,
                                           static_cast<std::int64_t>(pageEdgeIn(number - 2)),
                                           {},
                                           {number - 2, number}});
            for (Finding &finding : ofRecord(entry, number)) {
                // Counted before the comparison: the 100th finding of a kind is still listed, the
                // 101st only adds to `unlisted`.
                if (++listed[static_cast<std::size_t>(finding.kind)] > MaxListed)
                    ++report.unlisted;
                else
                    report.findings.push_back(std::move(finding));
            }
            twoBack = std::exchange(previous, entry);
            // words.size() is taken before the push below, so it is the index the new word is
            // about to get.
            const auto [at, isNew] = seen.try_emplace(std::string(entry.word()), words.size());
            if (isNew) {
                words.push_back({Kind::RepeatedWord, 0, 0, std::string(entry.word()), {}});
                hashes.emplace_back();
            }
            // Taken after the push, which may move the vector's elements.
            Finding &word = words[at->second];
            ++word.count;
            // `count` goes on past the limit while the numbers stop: a word stored 150 times has
            // count 150 and 100 numbers.
            if (word.records.size() < MaxListed) {
                word.records.push_back(number);
                hashes[at->second].push_back(std::hash<std::string_view>()(entry.translation()));
            }
        }
    });
    for (std::size_t w = 0; w < words.size(); ++w) {
        Finding &word = words[w];
        if (word.count < 2)
            continue;
        word.record = word.records.front();
        // The records of the word with one translation, each group by its first record.
        std::vector<bool> grouped(word.records.size(), false);
        // Each record not yet grouped opens a group and gathers the later ones equal to it. With
        // translations A, B, A the first takes the third, the second stays alone and gives no
        // finding, and the third is skipped as grouped.
        for (std::size_t i = 0; i < word.records.size(); ++i) {
            if (grouped[i])
                continue;
            std::optional<std::string> translation;
            Finding same{Kind::RepeatedRecord, word.records[i], 0, word.word, {word.records[i]}};
            for (std::size_t j = i + 1; j < word.records.size(); ++j) {
                // Different hashes prove different translations, so these need no reading.
                if (grouped[j] || hashes[w][j] != hashes[w][i])
                    continue;
                DictEntry record;
                // The group's own translation is read at the first match of hashes and then kept,
                // so a record without a match costs no read. Record numbers count from 1 and
                // places from 0, hence the - 1.
                if (!translation) {
                    file.readEntriesAt(word.records[i] - 1, &record, 1);
                    translation = std::string(record.translation());
                }
                file.readEntriesAt(word.records[j] - 1, &record, 1);
                // Equal hashes may still come from different texts; only the bytes decide.
                if (record.translation() != *translation)
                    continue;
                grouped[j] = true;
                same.records.push_back(word.records[j]);
            }
            if (same.records.size() > 1) {
                same.count = static_cast<std::int64_t>(same.records.size());
                report.findings.push_back(std::move(same));
            }
        }
        // Moved last, as the groups above still use its word and numbers.
        report.repeatedWords.push_back(std::move(word));
    }
    return report;
}

std::vector<DictCheck::Finding> DictCheck::ofRecord(const DictEntry &entry, std::int64_t number)
{
    using Kind = Finding::Kind;
    std::vector<Finding> findings;
    if (entry.wordLengthByte() > DictEntry::WordCapacity)
        findings.push_back({Kind::WordLengthByte, number, entry.wordLengthByte(), {}, {}});
    if (entry.translationLengthByte() > DictEntry::TranslationCapacity)
        findings.push_back({Kind::TranslationLengthByte, number, entry.translationLengthByte(), {}, {}});
    if (entry.word().empty())
        findings.push_back({Kind::EmptyWord, number, 0, {}, {}});
    // Neither can be typed into the search box: a line break, a tab or another control
    // character comes in only with a paste from before pastes were cleaned, or from another
    // program; the leading space is refused as it is typed. A trailing space can be typed.
    // A damaged record's word cannot be told, so it is not judged.
    if (entry.isDamaged())
        return findings;
    const QString word = Cp1251::decode(entry.word());
    if (std::any_of(word.cbegin(), word.cend(), EntryText::isControl))
        findings.push_back({Kind::ControlInWord, number, 0, std::string(entry.word()), {}});
    if (word.startsWith(u' '))
        findings.push_back({Kind::LeadingSpace, number, 0, std::string(entry.word()), {}});
    return findings;
}

std::size_t DictCheck::pageEdgeIn(std::int64_t place)
{
    const std::int64_t start = place * static_cast<std::int64_t>(DictEntry::RecordSize);
    // The distance to the next page edge: a start at 4000 gives 96. A start right on an edge, such
    // as 8192, gives a full 4096 and not 0, so it falls to the "no edge inside" result below as
    // long as a record is no longer than a page.
    const std::int64_t edge = (start / PageSize + 1) * PageSize - start;
    return edge < static_cast<std::int64_t>(DictEntry::RecordSize) ? static_cast<std::size_t>(edge) : 0;
}

bool DictCheck::looksTorn(const DictEntry &before, const DictEntry &record, std::int64_t place, const DictEntry &after)
{
    const auto edge = static_cast<std::ptrdiff_t>(pageEdgeIn(place));
    // Without a page edge inside the record there is no byte where a cut write could have stopped.
    if (edge == 0 || before.isDamaged())
        return false;
    const auto &torn = record.bytes();
    const auto &start = after.bytes();
    const auto &end = before.bytes();
    // Bytes before the edge must match the record after, the rest the record before. The two
    // inequalities matter for plain repeats: three equal records in a row would pass both
    // comparisons.
    return std::equal(torn.begin(), torn.begin() + edge, start.begin())
           && std::equal(torn.begin() + edge, torn.end(), end.begin() + edge) && record != after && record != before;
}

QString DictCheck::describe(const Finding &finding)
{
    // There is no default, so that a compiler can warn of a kind added without its case.
    switch (finding.kind) {
    case Finding::Kind::StrayBytes:
        return QStringLiteral("%1 stray bytes after the last record").arg(finding.count);
    case Finding::Kind::WordLengthByte:
        return QStringLiteral("record %1: word length byte %2 is above %3")
            .arg(finding.record)
            .arg(finding.count)
            .arg(DictEntry::WordCapacity);
    case Finding::Kind::TranslationLengthByte:
        return QStringLiteral("record %1: translation length byte %2 is above %3")
            .arg(finding.record)
            .arg(finding.count)
            .arg(DictEntry::TranslationCapacity);
    case Finding::Kind::EmptyWord:
        return QStringLiteral("record %1: empty word").arg(finding.record);
    case Finding::Kind::ControlInWord:
        return QStringLiteral("record %1: word \"%2\" holds a control character")
            .arg(finding.record)
            .arg(ShownText::word(finding.word));
    case Finding::Kind::LeadingSpace:
        return QStringLiteral("record %1: word \"%2\" begins with a space")
            .arg(finding.record)
            .arg(ShownText::word(finding.word));
    case Finding::Kind::TornRecord:
        return QStringLiteral("record %1: torn at its byte %2: the start of record %3 with the end of record %4")
            .arg(finding.record)
            .arg(finding.count + 1)
            .arg(finding.records.back())
            .arg(finding.records.front());
    case Finding::Kind::RepeatedRecord:
    case Finding::Kind::RepeatedWord: {
        QStringList list;
        for (const std::int64_t number : finding.records)
            list.append(QString::number(number));
        const bool same = finding.kind == Finding::Kind::RepeatedRecord;
        // The larger of the two keeps `more` from going negative when `count` was left at 0. With
        // count 150 and 100 numbers the line says 150 times and ends in "and 50 more".
        const auto times = std::max(finding.count, static_cast<std::int64_t>(finding.records.size()));
        const auto more = times - static_cast<std::int64_t>(finding.records.size());
        return QStringLiteral("\"%1\" is stored %2 times%3: records %4%5")
            .arg(ShownText::word(finding.word))
            .arg(times)
            .arg(same ? QStringLiteral(" with one translation") : QString())
            .arg(list.join(QLatin1String(", ")))
            .arg(more > 0 ? QStringLiteral(" and %1 more").arg(more) : QString());
    }
    }
    return {};
}
