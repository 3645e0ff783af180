#include "tool/tooloutput.h"

#include "text/cp1251.h"
#include "tool/exportformat.h"

#include <QByteArray>

#include <cstdio>

namespace {
void write(FILE *stream, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}
} // namespace

void ToolOutput::print(const QString &text)
{
    write(stdout, text.toUtf8());
}

void ToolOutput::print(const std::string &utf8)
{
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
}

void ToolOutput::tell(const QString &line)
{
    write(stderr, (QLatin1String(Program) + QLatin1String(": ") + line + u'\n').toUtf8());
}

QString ToolOutput::shownWord(std::string_view stored)
{
    QString word = Cp1251::decode(stored);
    for (QChar &c : word) {
        if (c.unicode() < 0x20)
            c = QChar(QChar::ReplacementCharacter);
    }
    return word;
}

void ToolOutput::appendShown(std::string_view stored, std::string &out)
{
    // Runs of characters as they are, each control character as U+FFFD.
    std::size_t from = 0;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (static_cast<unsigned char>(stored[i]) >= 0x20)
            continue;
        Export::appendUtf8(stored.substr(from, i - from), out);
        out += "\xEF\xBF\xBD";
        from = i + 1;
    }
    Export::appendUtf8(stored.substr(from), out);
}

QString ToolOutput::shownTranslation(std::string_view stored)
{
    QString text = Cp1251::decode(stored);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    return text;
}
