#pragma once

// An import's entries made into records and merged into the dictionary. The whole input is
// taken first, each entry encoded and checked against the record's limits as it comes and
// written to a spool on the disk (RecordSpool), the duplicates within the input settled as
// they come; memory holds only each word once, with its place in the spool. Only then, in
// the writers' turn, is the input merged with the file as it is, under the duplicates
// policy, into the new content of the file (DictRewrite), which streams the spool into the
// new dictionary, written at once or not at all.

#include "dict/dictionary.h"
#include "text/charfolding.h"
#include "tool/importsource.h"
#include "tool/recordspool.h"

#include <QStringList>
#include <QStringView>

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

enum class DuplicatePolicy {
    Skip,    // a word already in the file, or earlier in the input, is not added
    Replace, // every record with the word gets the new translation
    Add,     // every entry is added
};

// The policy of that name on the command line: skip, replace or add; nothing for another name.
std::optional<DuplicatePolicy> duplicatePolicyNamed(QStringView name);

struct ImportSummary
{
    qint64 read = 0;
    qint64 added = 0;
    qint64 replaced = 0;        // words whose translation was replaced
    qint64 recordsReplaced = 0; // the records that got a new translation
    qint64 duplicates = 0;
    qint64 tooLong = 0;
    qint64 empty = 0;
    qint64 unencodable = 0;
    qint64 cut = 0;
    qint64 charactersReplaced = 0;
    InputFindings input; // what the reader left out
    Definitions::Counts cleanup;
    CharFolding::Counts folding;
    // The first words skipped as too long or for a character the file cannot hold, in input
    // order, as shown(): up to Listed of each kind.
    static constexpr qsizetype Listed = 20;
    QStringList tooLongWords;
    QStringList unencodableWords;

    // The summary the import prints, every count on a line of its own, skipped words listed
    // up to `listed` of each kind and the rest counted.
    QString text(qsizetype listed = Listed) const;

    // A word as a list shows it: cut to its first 60 characters ("…" after a cut), a control
    // character as U+FFFD, so that one line holds it.
    static QString shown(QStringView word);
};

class Importer
{
public:
    // The spool is made in `spoolFolder` (the dictionary's), or in the temporary folder.
    Importer(DuplicatePolicy duplicates, bool replaceUnencodable, const QString &spoolFolder = QStringLiteral("."));

    // Encodes one entry and keeps it, or counts why it is skipped.
    void take(SourceEntry &&entry);
    // The new content of the file for the entries taken, `current` being the file as it is,
    // or nothing when there is none. Counts what is added, replaced and skipped as duplicate.
    // The content reads its new records from this importer's spool: it is written while the
    // importer lives.
    DictRewrite merge(DictFile *current);

    // Where each entry skipped or changed is told, with the reason.
    void setReport(EntryReport report) { m_report = std::move(report); }

    const ImportSummary &summary() const { return m_summary; }
    // Where the reader counts what it leaves out of its input.
    InputFindings *inputFindings() { return &m_summary.input; }

private:
    void report(const char *reason, QStringView what) const;

    DuplicatePolicy m_duplicates;
    bool m_replaceUnencodable;
    ImportSummary m_summary;
    RecordSpool m_spool;
    // Each word taken, with the place of its record in the spool; not for Add.
    std::unordered_map<std::string, std::int64_t> m_words;
    // The spool's records whose translation a later entry replaced.
    std::unordered_set<std::int64_t> m_replacedInInput;
    EntryReport m_report;
};
