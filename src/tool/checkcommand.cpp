// check: what is wrong with the dictionary file, as DictCheck finds it, one finding a line.

#include "dict/dictionary.h"
#include "dict/filereplacement.h"
#include "tool/commands.h"
#include "tool/dictcheck.h"
#include "tool/filefailure.h"
#include "tool/invocation.h"
#include "tool/tooloutput.h"
#include "tool/wordrecords.h"

namespace {
const QString VerboseOption = QStringLiteral("verbose");

// Gathers everything into one text and prints it at the end, so a failure while the file is read
// leaves no half report on standard output.
int run(const Invocation &invocation)
{
    const Dictionary dictionary = invocation.dictionary(false);
    // The report is taken out by value and the file closed inside the guarded step; the rest works
    // from the report and the path and needs no open file.
    const DictCheck::Report report = onDictionaryFile(dictionary.path(), [&] {
        DictFile file = dictionary.openForReading();
        DictCheck::Report found = DictCheck::analyse(file);
        file.close();
        return found;
    });
    // The new files of writers that were stopped before they could remove them.
    const std::vector<FileReplacement::Leftover> leftovers = FileReplacement::leftovers(dictionary.path());
    // Both values go in by one arg call, which fills the markers in a single pass, so a path that
    // itself holds %2 is left as it is.
    QString out = QStringLiteral("%1: %2\n")
                      .arg(QString::fromStdString(dictionary.path()),
                           WordRecords::records(static_cast<std::size_t>(report.records)));
    for (const DictCheck::Finding &finding : report.findings)
        out += DictCheck::describe(finding) + u'\n';
    // Findings beyond those listed are only counted; with 130 of one kind and a hundred listed,
    // this line says 30 more.
    if (report.unlisted > 0)
        out += QStringLiteral("and %1 more findings like these, of other records\n").arg(report.unlisted);
    for (const FileReplacement::Leftover &leftover : leftovers)
        out += QStringLiteral("%1 (%2 bytes) is left from a command that was stopped while it wrote the "
                              "dictionary; the next command that writes it removes it\n")
                   .arg(QString::fromStdString(leftover.name))
                   .arg(leftover.size);
    // Kept out of `clean` below: a dictionary whose only remark is a word stored twice with
    // different translations still exits 0.
    if (invocation.isSet(VerboseOption)) {
        for (const DictCheck::Finding &word : report.repeatedWords)
            out += DictCheck::describe(word) + u'\n';
    }
    // A leftover file counts as much as a finding: no findings and one leftover give exit 1.
    const bool clean = report.findings.empty() && leftovers.empty();
    if (clean)
        out += QStringLiteral("nothing to report\n");
    ToolOutput::print(out);
    // NothingFound is the shared exit code 1, used here for a report that has something in it.
    return clean ? Success : NothingFound;
}
} // namespace

Command Commands::check()
{
    return {
        .name = "check",
        .summary = "Report what is wrong with the dictionary file.",
        .syntax = "check",
        .description =
            QStringLiteral("Reports the records, stray bytes after the last record, length bytes above their field's\n"
                           "capacity, empty words, words that hold a control character or begin with a space,\n"
                           "records stored more than once with the same word and translation, records torn at a\n"
                           "page edge of the file by a write cut short (the start of the next record with the end of\n"
                           "the one before), with record numbers from 1 (a hundred of each kind, the rest counted),\n"
                           "and a new file that a stopped import left beside the dictionary. A word stored\n"
                           "more than once with different translations (a dictionary's homonyms, or a word the\n"
                           "user added again) is no fault: --verbose lists them. Changes nothing. Exit 1 when\n"
                           "there is anything to report but those words."),
        .options = {{VerboseOption,
                     QStringLiteral("Also list every word stored more than once, with its record numbers; "
                                    "they do not change the exit code.")}},
        .run = run,
    };
}
