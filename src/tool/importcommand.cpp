// import FILE: the entries of another file, in one of the formats of the table, added to the
// dictionary all at once or not at all.

#include "dict/dictionary.h"
#include "exchange/formats.h"
#include "exchange/importer.h"
#include "exchange/importreport.h"
#include "failure/failure.h"
#include "tool/commands.h"
#include "tool/invocation.h"
#include "tool/progress.h"
#include "tool/tooloutput.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

namespace {
// Each name is written once and used twice: run() asks for the option by it, and
// Commands::import() declares the option with it, so the two cannot drift apart.
const QString FormatOption = QStringLiteral("format");
const QString DuplicatesOption = QStringLiteral("duplicates");
const QString DryRunOption = QStringLiteral("dry-run");
const QString KeepTranscriptionsOption = QStringLiteral("keep-transcriptions");
const QString ReplaceUnencodableOption = QStringLiteral("replace-unencodable");
const QString OneRecordOption = QStringLiteral("one-record");
const QString ReportOption = QStringLiteral("report");
const QString ForceOption = QStringLiteral("force");
const QString VerboseOption = QStringLiteral("verbose");

// Settles the format and the duplicates policy first, so that a mistake on the command line fails
// before any input is read. Then the reader feeds the importer, the importer merges what it
// gathered with the dictionary, the report is committed, and the summary is printed last. Each
// failure leaves by an exception, so a later step runs only when the ones before it succeeded.
ExitCode run(const Invocation &invocation)
{
    // front() needs at least one positional argument; FILE is declared below without being marked
    // optional.
    const QString input = invocation.positional().front();

    const Format *format = nullptr;
    // A format given by name wins over the file's name. From here on `format` is not null, since
    // each branch either finds one or throws.
    if (invocation.isSet(FormatOption)) {
        format = Formats::named(invocation.value(FormatOption), Formats::Use::Import);
        if (!format)
            throw Failure(QStringLiteral("import: unknown format '%1' (%2)")
                              .arg(invocation.value(FormatOption), Formats::names(Formats::Use::Import)));
    } else if (input == u'-') {
        throw Failure(QStringLiteral("import: standard input (-) has no name to tell its format by; give --format"));
    } else {
        format = Formats::ofFile(input);
        if (!format)
            throw Failure(
                QStringLiteral("import: cannot tell the format of %1 from its name; give --format").arg(input));
    }
    // Checked apart from the lookup, because a format can be known and named correctly and still
    // need files of its own.
    if (input == u'-' && !format->readsStandardInput)
        throw Failure(QStringLiteral("import: %1 is read from its files, not from standard input")
                          .arg(QLatin1String(format->name)));
    const QString policyName = invocation.value(DuplicatesOption);
    // Without the option the value is skip, the default declared in the table below, so an empty
    // result means a name that is not known.
    const std::optional<DuplicatePolicy> named = duplicatePolicyNamed(policyName);
    if (!named)
        throw Failure(
            QStringLiteral("import: unknown duplicates policy '%1' (skip, replace, add or keep)").arg(policyName));
    const DuplicatePolicy policy = *named;
    const bool dry = invocation.isSet(DryRunOption);
    Dictionary dictionary = invocation.dictionary(!dry);
    // Asked before the rewrite, which may create the file; afterwards a new dictionary could not
    // be told from an old one.
    const bool existed = ToolOutput::exists(dictionary.path());

    // The dictionary's path is a byte string; decodeName makes a QString of it by the platform's
    // rule for file names, and the folder is then made absolute.
    Importer importer(policy, invocation.isSet(ReplaceUnencodableOption),
                      QFileInfo(QFile::decodeName(QByteArray::fromStdString(dictionary.path()))).absolutePath());
    importer.setOneRecord(invocation.isSet(OneRecordOption));
    std::optional<ImportReport> report;
    // What the reader leaves out and what the import skips or changes, on the report.
    EntryReport toReport;
    // Without --report, toReport stays empty. With it, the reader and the importer share one
    // callback and so write to the same report. The callback holds a reference to the local
    // `report`, so it must not be called after run() returns.
    if (invocation.isSet(ReportOption)) {
        report.emplace(invocation.value(ReportOption), invocation.isSet(ForceOption), dictionary.path(),
                       format->filesRead(input));
        toReport = [&report](const char *reason, QStringView what) { report->add(reason, what); };
        importer.setReport(toReport);
    }
    {
        // The block ends the progress display as soon as reading is over, before the merge and the
        // summary. The callback in `options` refers to this object, and both go out of scope
        // together.
        Progress progress(QLatin1String(format->progressUnit));
        ReadOptions options;
        options.keepTranscriptions = invocation.isSet(KeepTranscriptionsOption);
        options.findings = importer.inputFindings();
        options.report = toReport;
        options.progress = [&progress](qint64 done, qint64 total) { progress.report(done, total); };
        // The spool's failures (a full disk) are told as the dictionary's: its new records fill it.
        format->read(input, options, [&importer](SourceEntry &&entry) { importer.take(std::move(entry)); });
    }

    // Stays false on a dry run and when the rewrite had nothing to write; the closing line depends
    // on it.
    bool written = false;
    if (dry) {
        // A dry run only reads the dictionary, so a file or a folder the user may not write
        // is no obstacle, and a missing file is not made.
        std::optional<DictFile> current;
        try {
            current = dictionary.openForReading();
        } catch (const DictIoError &failure) {
            // A missing file leaves `current` empty, and the merge then runs as against an empty
            // dictionary. Every other error is thrown on unchanged, since a summary made without
            // the existing records would be wrong.
            if (failure.code() != DictIoError::FileNotFound)
                throw;
        }
        // Run only for the counters and the report lines it produces; the content it returns is
        // dropped.
        importer.merge(current ? &*current : nullptr);
    } else {
        // The merge runs inside the rewrite, on the file the rewrite hands over, so the places it
        // computes belong to the very file being replaced. An exception from the merge or from the
        // report's flush leaves through rewrite() before any content is returned to it.
        written = dictionary.rewrite([&](DictFile *current) {
            std::optional<DictRewrite> content = importer.merge(current);
            // The report's last lines (the duplicates) are known now, before the dictionary
            // is written: a report the disk cannot hold then leaves the dictionary as it was.
            if (report)
                report->flush();
            return content;
        });
    }
    // Comes after the rewrite, so when that throws, the report is not committed for an import that
    // did not happen. The flush above has already put the lines out, which leaves little to fail
    // here.
    if (report)
        report->commit();
    QString out = importer.summary().text(invocation.isSet(VerboseOption));
    const QString path = QString::fromStdString(dictionary.path());
    // The order of the cases matters: a dry run is settled first, then a file newly created, then
    // an existing one written. What remains is a run that found nothing to write.
    if (dry)
        out += QStringLiteral("dry run: %1 not changed\n").arg(path);
    else if (const QString created = ToolOutput::createdLine(existed, dictionary.path()); written && !created.isEmpty())
        out += created;
    else if (written)
        out += QStringLiteral("written: %1\n").arg(path);
    else
        out += QStringLiteral("nothing to add: %1 not changed\n").arg(path);
    ToolOutput::note(out);
    return ExitCode::Success;
}
} // namespace

// Options with a value name, such as FORMAT, are read with value() in run(); those without one are
// switches, read with isSet(). --duplicates also carries a default, which is why run() reads it
// without asking whether it was given.
Command Commands::import()
{
    return {
        .name = "import",
        .summary = "Add the entries of another file to the dictionary.",
        .syntax = "import FILE",
        .description =
            QStringLiteral("Adds the entries of FILE to the dictionary, all of them or, on any failure, none, and\n"
                           "prints a summary of what it did. The format is taken from the file's name unless\n"
                           "given:\n")
            + Formats::described(Formats::Use::Import),
        .options =
            {
                {FormatOption,
                 QStringLiteral("%1; by default taken from the file's name.").arg(Formats::names(Formats::Use::Import)),
                 QStringLiteral("FORMAT")},
                {DuplicatesOption,
                 QStringLiteral(
                     "What to do with a word the dictionary has, article by article (a record and its parts): "
                     "skip (the default) leaves the dictionary's and adds none of the input's, replace puts the "
                     "input's articles of it in the place of the dictionary's, add adds it again, keep adds "
                     "each article of the input the dictionary does not have the same, so that a merge of "
                     "two copies loses nothing and changes nothing when run again. Entries of the input with "
                     "one word (homonyms) are all added; one the same in word and translation as an earlier "
                     "one is skipped, unless added again."),
                 QStringLiteral("POLICY"), QStringLiteral("skip")},
                {DryRunOption, QStringLiteral("Print the summary and write nothing.")},
                {KeepTranscriptionsOption,
                 QStringLiteral("Keep the phonetic transcriptions of dictd and StarDict definitions, "
                                "which are otherwise dropped wherever they stand.")},
                {OneRecordOption,
                 QStringLiteral("Cut an entry longer than a record to one record, at the end of a sense where one "
                                "fits, instead of storing the rest as parts whose words are the headword and a number "
                                "(go (02), go (03)).")},
                {ReplaceUnencodableOption, QStringLiteral("Store each character Windows-1251 cannot hold as ?, instead "
                                                          "of skipping its entry.")},
                {ReportOption,
                 QStringLiteral(
                     "Write every entry skipped or changed, with the reason, one a line, to <FILE>, whole or "
                     "not at all."),
                 QStringLiteral("FILE")},
                {ForceOption, QStringLiteral("Replace the report's <FILE> when it exists.")},
                {VerboseOption, QStringLiteral("List every counter of the summary, those at 0 too.")},
            },
        .arguments = {{"FILE", "The file to import."}},
        .run = run,
    };
}
