// check: what is wrong with the dictionary file, as DictCheck finds it, one finding a line.

#include "dict/dictionary.h"
#include "tool/commands.h"
#include "tool/dictcheck.h"
#include "tool/invocation.h"
#include "tool/toolerror.h"
#include "tool/tooloutput.h"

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
            "capacity, empty words and words stored more than once, with record numbers from 1.\n"
            "Changes nothing. Exit 1 when there is anything to report.");
    }

    int run(const Invocation &invocation) const override
    {
        if (!invocation.positional().isEmpty())
            throw ToolError(QStringLiteral("check: unexpected argument '%1'").arg(invocation.positional().front()));
        const Dictionary dictionary = invocation.dictionary(false);
        const DictCheck::Report report = onDictionaryFile(dictionary.path(), [&] {
            DictFile file = dictionary.openForReading();
            DictCheck::Report found = DictCheck::analyse(file);
            file.close();
            return found;
        });
        QString out =
            QStringLiteral("%1: %2 records\n").arg(QString::fromStdString(dictionary.path())).arg(report.records);
        for (const DictCheck::Finding &finding : report.findings)
            out += DictCheck::describe(finding) + u'\n';
        if (report.findings.empty())
            out += QStringLiteral("nothing to report\n");
        ToolOutput::print(out);
        return report.findings.empty() ? Success : NothingFound;
    }
};
} // namespace

const Command &Commands::check()
{
    static const CheckCommand command;
    return command;
}
