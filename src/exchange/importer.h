#pragma once

// An import's entries made into records and merged into the dictionary. The whole input is
// taken first, each entry encoded and checked against the record's limits as it comes and
// written to a spool on the disk (RecordSpool): an entry longer than a record as several
// records, its parts, and each phrase it translates as a record of its own. Entries with the
// same word in one input, homonyms, are all kept in input order; only one the same in word and
// translation as an earlier one is skipped as a duplicate. Memory holds only each word once,
// with its first place in the spool. Only then, in the writers' turn, is the input merged with
// the file as it is, under the duplicates policy, into the new content of the file
// (DictRewrite), which streams the spool into the new dictionary, written at once or not at
// all.

#include "dict/dictionary.h"
#include "exchange/importsource.h"
#include "exchange/recordspool.h"
#include "text/storabletext.h"

#include <QStringList>
#include <QStringView>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// What the merge does with a word that the file and the input both have, article by article
// (a record and the parts after it, Articles).
enum class DuplicatePolicy {
    Skip,    // the file's articles of the word stay, and none of the input's is added
    Replace, // the input's articles of the word, in order, in the place of the file's first; the file's go
    Add,     // every entry is added, also one the same as an earlier one
    Keep,    // the input's articles the file does not have the same are added: nothing of either side is lost
};

// The policy of that name on the command line: skip, replace, add or keep; nothing for another name.
std::optional<DuplicatePolicy> duplicatePolicyNamed(QStringView name);

struct ImportSummary
{
    qint64 read = 0;
    qint64 added = 0;
    qint64 replaced = 0;        // words whose articles were replaced
    qint64 recordsReplaced = 0; // the file's records of those words, replaced
    qint64 wordsKept = 0;       // words the file has, whose articles in the input were skipped
    qint64 duplicates = 0;
    qint64 tooLong = 0;
    qint64 wordsCut = 0; // dictionaries' headwords cut to a record's word
    qint64 empty = 0;
    qint64 unencodable = 0;
    qint64 cut = 0;
    qint64 parts = 0;   // records that hold the rest of an entry longer than one record
    qint64 phrases = 0; // records of the phrases the entries translate
    qint64 charactersReplaced = 0;
    InputFindings input; // what the reader left out
    Definitions::Counts cleanup;
    StorableText::Counts folding;
    // The first words skipped as too long or for a character the file cannot hold, in input
    // order, as shown(): up to Listed of each kind.
    static constexpr qsizetype Listed = 20;
    QStringList tooLongWords;
    QStringList unencodableWords;

    // The summary the import prints, every count on a line of its own, skipped words listed
    // up to `listed` of each kind and the rest counted.
    // The counters above 0, every one with `everyCounter`, and the words too long or unencodable.
    QString text(bool everyCounter = false, qsizetype listed = Listed) const;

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
    // Whether an entry longer than a record is cut to one record, rather than stored whole in
    // parts.
    void setOneRecord(bool oneRecord) { m_oneRecord = oneRecord; }

    // The word of an entry's part after the first: the headword, a space and the part's number
    // in brackets, of at least two digits so that the list, which compares characters, shows
    // the parts in order ("go (02)" ... "go (10)"). Numbers continue over a headword's
    // homonyms.
    static std::string partWord(std::string_view headword, int number, int last);

    const ImportSummary &summary() const { return m_summary; }
    // Where the reader counts what it leaves out of its input.
    InputFindings *inputFindings() { return &m_summary.input; }

private:
    struct Word
    {
        std::int64_t first = 0; // the place in the spool of its first record
        std::uint64_t hash = 0; // of the first record's translation
    };

    void report(const char *reason, QStringView what) const;
    // Keeps the records of an entry, its first and its parts (numbered on from `firstPart`, of
    // `lastPart`), unless they repeat an earlier entry of the input; returns whether it did.
    bool keep(const std::string &word, const std::vector<std::string_view> &parts, QStringView read, int firstPart = 0,
              int lastPart = 0);
    bool repeats(std::int64_t first, const std::vector<std::string_view> &parts);
    void append(const std::string &word, std::string_view translation);
    void keepParts(const std::string &word, const std::string &translation, QStringView read);
    void keepPhrases(const QString &headword, const QString &translation);

    DuplicatePolicy m_duplicates;
    // Whether the entry being taken is a stored record (SourceEntry::storedRecord).
    bool m_takingStoredRecord = false;
    bool m_replaceUnencodable;
    bool m_oneRecord = false;
    ImportSummary m_summary;
    RecordSpool m_spool;
    // Each word taken, with the place of its first record in the spool; not for Add.
    std::unordered_map<std::string, Word> m_words;
    // The places and translation hashes of the records after the first of a word, by the
    // place of its first: homonyms are few.
    std::unordered_map<std::int64_t, std::vector<std::pair<std::int64_t, std::uint64_t>>> m_homonyms;
    // The last part number of each headword stored in parts.
    std::unordered_map<std::string, int> m_lastPart;
    EntryReport m_report;
};
