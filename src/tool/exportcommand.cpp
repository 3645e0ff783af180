// export: every record in file order, in one of the formats of the table, to standard output
// or whole to a file. A file is written beside its old version and renamed over it
// (FileReplacement), so any failure leaves the old one byte for byte and no new file behind;
// the dictionary being exported is never the file written, by whatever name it is given.

#include "dict/dictionary.h"
#include "dict/dictsearch.h"
#include "tool/commands.h"
#include "tool/filefailure.h"
#include "tool/formats.h"
#include "tool/invocation.h"
#include "tool/outputfile.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <optional>

namespace {
const QString FormatOption = QStringLiteral("format");
const QString OutputOption = QStringLiteral("output");
const QString ForceOption = QStringLiteral("force");

class ExportCommand : public Command
{
public:
    const char *name() const override { return "export"; }
    const char *summary() const override { return "Write every record as tsv, csv, json or an Anki text file."; }
    const char *syntax() const override { return "export"; }
    QString description() const override
    {
        return QStringLiteral("Writes every record of the dictionary in file order to standard output or to a file,\n"
                              "in one of these formats:\n")
               + Formats::described(Formats::Use::Export);
    }
    QList<QCommandLineOption> options() const override
    {
        return {{FormatOption, QStringLiteral("%1; tsv by default.").arg(Formats::names(Formats::Use::Export)),
                 QStringLiteral("FORMAT"), QStringLiteral("tsv")},
                {{QStringLiteral("o"), OutputOption},
                 QStringLiteral("Write to <FILE>, whole or not at all, instead of standard output."),
                 QStringLiteral("FILE")},
                {ForceOption, QStringLiteral("Replace <FILE> when it exists.")}};
    }

    int run(const Invocation &invocation) const override
    {
        if (!invocation.positional().isEmpty())
            throw Failure(QStringLiteral("export: unexpected argument '%1'").arg(invocation.positional().front()));
        const Format *format = Formats::named(invocation.value(FormatOption), Formats::Use::Export);
        if (!format)
            throw Failure(QStringLiteral("export: unknown format '%1' (%2)")
                              .arg(invocation.value(FormatOption), Formats::names(Formats::Use::Export)));
        const FormatWriter &writer = *format->write;
        const Dictionary dictionary = invocation.dictionary(false);

        DictFile file = onDictionaryFile(dictionary.path(), [&] { return dictionary.openForReading(); });
        const QString outputName = invocation.value(OutputOption);
        const std::string output = QFile::encodeName(outputName).toStdString();
        std::optional<OutputFile> target;
        if (invocation.isSet(OutputOption)) {
            if (outputName.isEmpty())
                throw Failure(QStringLiteral("export: the output file name is empty"));
            // By device and inode: a symbolic link, a hard link or another path to the
            // dictionary would otherwise replace it with its own export.
            if (onDictionaryFile(dictionary.path(), [&] { return file.isAt(output); }))
                throw Failure(QStringLiteral("export: %1 is the dictionary being exported, %2; choose another file")
                                  .arg(outputName, QString::fromStdString(dictionary.path())));
            target.emplace(outputName, invocation.isSet(ForceOption));
        }
        const auto flush = [&](std::string &chunk) {
            if (target)
                target->write(chunk.data(), chunk.size());
            else if (std::fwrite(chunk.data(), 1, chunk.size(), stdout) != chunk.size())
                throw FileFailure::ofStandardOutput(errno);
            chunk.clear();
        };

        std::string chunk;
        writer.begin(chunk);
        bool first = true;
        onDictionaryFile(dictionary.path(), [&] {
            DictSearch::forEachRun(file, [&](std::int64_t, const DictEntry *run, std::size_t read) {
                for (std::size_t i = 0; i < read; ++i) {
                    writer.record(run[i].word(), run[i].translation(), first, chunk);
                    first = false;
                }
                if (chunk.size() >= (1 << 20))
                    flush(chunk);
            });
            file.close();
        });
        writer.end(first, chunk);
        flush(chunk);
        // Standard output is flushed, and a failure there told, after the command, as after
        // every command (Cli::run).
        if (target)
            target->commit();
        return Success;
    }
};
} // namespace

const Command &Commands::exportRecords()
{
    static const ExportCommand command;
    return command;
}
