// help [COMMAND]: the tool's help, or a command's.

#include "failure/failure.h"
#include "tool/cli.h"
#include "tool/commands.h"
#include "tool/invocation.h"
#include "tool/tooloutput.h"

namespace {
ExitCode run(const Invocation &invocation)
{
    const QStringList positional = invocation.positional();
    // Tested first because front() below needs a list that is not empty.
    if (positional.isEmpty()) {
        ToolOutput::print(Cli::help());
        return ExitCode::Success;
    }
    const Command *asked = Commands::named(positional.front());
    // An unknown name gives a null pointer, which has to be caught before it is dereferenced
    // below.
    if (!asked)
        throw Failure(QStringLiteral("unknown command '%1'").arg(positional.front()));
    // The command is wrapped in an invocation without arguments just to get its help text; its own
    // run function is not called here.
    ToolOutput::print(Invocation(*asked, {}).help());
    return ExitCode::Success;
}
} // namespace

Command Commands::help()
{
    return {
        .name = "help",
        .summary = "Show the help of the tool or of a command.",
        .syntax = "help [COMMAND]",
        .description = QStringLiteral("Shows the help of COMMAND."),
        .arguments = {{"COMMAND", "The command to show the help of.", Command::Argument::Count::Optional}},
        .run = run,
    };
}
