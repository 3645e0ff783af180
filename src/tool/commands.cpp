#include "tool/commands.h"

Command::~Command() = default;

std::span<const Command *const> Commands::all()
{
    static const Command *const table[] = {
        &lookup(), &search(), &add(), &change(), &deleteRecords(), &exportRecords(), &import(), &check(), &help(),
    };
    return table;
}

const Command *Commands::named(QStringView name)
{
    for (const Command *command : all()) {
        if (name == QLatin1String(command->name()))
            return command;
    }
    return nullptr;
}

QString Commands::names()
{
    QString text;
    const std::span<const Command *const> commands = all();
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (i > 0)
            text += i + 1 == commands.size() ? QLatin1String(" or ") : QLatin1String(", ");
        text += QLatin1String(commands[i]->name());
    }
    return text;
}
