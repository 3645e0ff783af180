// export: every record in file order, in one of the formats of the table, to standard output
// or whole to a file.

#include "dict/dictionary.h"
#include "dict/dictsearch.h"
#include "tool/commands.h"
#include "tool/formats.h"
#include "tool/invocation.h"
#include "tool/toolerror.h"

#include <QFileInfo>
#include <QSaveFile>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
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
            throw ToolError(QStringLiteral("export: unexpected argument '%1'").arg(invocation.positional().front()));
        const Format *format = Formats::named(invocation.value(FormatOption), Formats::Use::Export);
        if (!format)
            throw ToolError(QStringLiteral("export: unknown format '%1' (%2)")
                                .arg(invocation.value(FormatOption), Formats::names(Formats::Use::Export)));
        const FormatWriter &writer = *format->write;
        const Dictionary dictionary = invocation.dictionary(false);

        std::optional<QSaveFile> target;
        const QString outputName = invocation.value(OutputOption);
        if (invocation.isSet(OutputOption)) {
            if (outputName.isEmpty())
                throw ToolError(QStringLiteral("export: the output file name is empty"));
            if (QFileInfo::exists(outputName) && !invocation.isSet(ForceOption))
                throw ToolError(QStringLiteral("%1: exists already; add --force to replace it").arg(outputName));
            target.emplace(outputName);
            if (!target->open(QIODevice::WriteOnly))
                throw ToolError(QStringLiteral("%1: %2").arg(outputName, target->errorString()));
        }
        const auto flush = [&](std::string &chunk) {
            if (target) {
                if (target->write(chunk.data(), static_cast<qint64>(chunk.size())) != static_cast<qint64>(chunk.size()))
                    throw ToolError(QStringLiteral("%1: %2").arg(outputName, target->errorString()));
            } else {
                std::fwrite(chunk.data(), 1, chunk.size(), stdout);
            }
            chunk.clear();
        };

        std::string chunk;
        writer.begin(chunk);
        bool first = true;
        onDictionaryFile(dictionary.path(), [&] {
            DictFile file = dictionary.openForReading();
            std::array<DictEntry, DictSearch::RunLength> run;
            while (!file.atEnd()) {
                const std::size_t read = file.readEntries(run.data(), run.size());
                for (std::size_t i = 0; i < read; ++i) {
                    writer.record(run[i].word(), run[i].translation(), first, chunk);
                    first = false;
                }
                if (chunk.size() >= (1 << 20))
                    flush(chunk);
            }
            file.close();
        });
        writer.end(first, chunk);
        flush(chunk);
        if (target && !target->commit())
            throw ToolError(QStringLiteral("%1: %2").arg(outputName, target->errorString()));
        if (!target && (std::fflush(stdout) != 0 || std::ferror(stdout)))
            throw ToolError(QStringLiteral("standard output: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        return Success;
    }
};
} // namespace

const Command &Commands::exportRecords()
{
    static const ExportCommand command;
    return command;
}
