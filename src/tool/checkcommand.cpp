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
class CheckCommand : public Command
{
public:
    const char *name() const override { return "check"; }
    const char *summary() const override { return "Report what is wrong with the dictionary file."; }
    const char *syntax() const override { return "check"; }
    QString description() const override
    {
        return QStringLiteral(
            "Reports the records, stray bytes after the last record, length bytes above their field's\n"
            "capacity, empty words, words that hold a control character or begin with a space,\n"
            "and words stored more than once, with record numbers from 1,\n"
            "and a new file that a stopped import left beside the dictionary.\n"
            "Changes nothing. Exit 1 when there is anything to report.");
    }

    int run(const Invocation &invocation) const override
    {
        if (!invocation.positional().isEmpty())
            throw Failure(QStringLiteral("check: unexpected argument '%1'").arg(invocation.positional().front()));
        const Dictionary dictionary = invocation.dictionary(false);
        const DictCheck::Report report = onDictionaryFile(dictionary.path(), [&] {
            DictFile file = dictionary.openForReading();
            DictCheck::Report found = DictCheck::analyse(file);
            file.close();
            return found;
        });
        // The new files of writers that were stopped before they could remove them.
        const std::vector<FileReplacement::Leftover> leftovers = FileReplacement::leftovers(dictionary.path());
        QString out = QStringLiteral("%1: %2\n")
                          .arg(QString::fromStdString(dictionary.path()),
                               WordRecords::records(static_cast<std::size_t>(report.records)));
        for (const DictCheck::Finding &finding : report.findings)
            out += DictCheck::describe(finding) + u'\n';
        for (const FileReplacement::Leftover &leftover : leftovers)
            out += QStringLiteral("%1 (%2 bytes) is left from a command that was stopped while it wrote the "
                                  "dictionary; the next command that writes it removes it\n")
                       .arg(QString::fromStdString(leftover.name))
                       .arg(leftover.size);
        const bool clean = report.findings.empty() && leftovers.empty();
        if (clean)
            out += QStringLiteral("nothing to report\n");
        ToolOutput::print(out);
        return clean ? Success : NothingFound;
    }
};
} // namespace

const Command &Commands::check()
{
    static const CheckCommand command;
    return command;
}
