// help [COMMAND]: the tool's help, or a command's.

#include "failure/failure.h"
#include "tool/cli.h"
#include "tool/commands.h"
#include "tool/invocation.h"
#include "tool/tooloutput.h"

namespace {
class HelpCommand : public Command
{
public:
    const char *name() const override { return "help"; }
    const char *summary() const override { return "Show the help of the tool or of a command."; }
    const char *syntax() const override { return "help [COMMAND]"; }
    QString description() const override { return QStringLiteral("Shows the help of COMMAND."); }
    QList<Argument> arguments() const override { return {{"COMMAND", "The command to show the help of."}}; }

    int run(const Invocation &invocation) const override
    {
        const QStringList positional = invocation.positional();
        if (positional.isEmpty()) {
            ToolOutput::print(Cli::help());
            return Success;
        }
        const Command *asked = Commands::named(positional.front());
        if (!asked)
            throw Failure(QStringLiteral("unknown command '%1'").arg(positional.front()));
        ToolOutput::print(Invocation(*asked, {}).help());
        return Success;
    }
};
} // namespace

const Command &Commands::help()
{
    static const HelpCommand command;
    return command;
}
