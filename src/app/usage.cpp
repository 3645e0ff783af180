#include "app/usage.h"

#include <QCommandLineParser>

#include <cstdio>

namespace Usage {
QString parseError(const QCommandLineParser &parser, const QStringList &arguments)
{
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        // The parser names an option without its dashes and value; the user wrote it with them.
        for (qsizetype i = 1; i < arguments.size(); ++i) {
            const QString &argument = arguments[i];
            if (argument == QLatin1String("--"))
                break;
            if (!argument.startsWith(u'-') || argument.size() < 2)
                continue;
            const QString written = argument.section(u'=', 0, 0);
            const QString name = written.mid(written.startsWith(QLatin1String("--")) ? 2 : 1);
            if (name == unknown.first())
                return QStringLiteral("unknown option '%1'").arg(written);
        }
        return QStringLiteral("unknown option '%1'").arg(unknown.first());
    }
    // "Missing value after '--x'." and the like, as a clause of the line.
    QString reason = parser.errorText();
    if (reason.endsWith(u'.'))
        reason.chop(1);
    if (!reason.isEmpty())
        reason[0] = reason[0].toLower();
    return reason;
}

Failure failure(const char *program, const QString &error)
{
    return Failure(QStringLiteral("%1; try '%2 --help'").arg(error, QLatin1String(program)));
}

void print(const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}
} // namespace Usage
