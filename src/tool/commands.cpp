/*
 * Holds the one table of commands; look-ups by name and the list of names both walk it in row
 * order.
 */
#include "tool/commands.h"

#include "text/messagetext.h"

#include <utility>

std::span<const Command> Commands::all()
{
    // Built on the first call and kept, so spans and pointers into it stay valid.
    static const Command table[] = {
        lookup(), search(), add(), change(), deleteRecords(), exportRecords(), import(), check(), help(),
    };
    return table;
}

const Command *Commands::named(QStringView name)
{
    for (const Command &command : all()) {
        if (name == QLatin1String(command.name))
            return &command;
    }
    return nullptr;
}

QString Commands::names()
{
    QStringList names;
    for (const Command &command : all())
        names.append(QLatin1String(command.name));
    return MessageText::eitherOf(std::move(names));
}
