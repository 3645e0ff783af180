#include "text/showntext.h"

#include "text/cp1251.h"

QString ShownText::word(std::string_view stored)
{
    QString word = Cp1251::decode(stored);
    for (QChar &c : word) {
        if (c.unicode() < 0x20)
            c = QChar(QChar::ReplacementCharacter);
    }
    return word;
}

QString ShownText::onOneLine(QStringView text)
{
    QString line = text.toString();
    for (QChar &c : line) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QChar(QChar::ReplacementCharacter);
    }
    return line;
}

QString ShownText::eitherOf(QStringList names)
{
    const QString last = names.takeLast();
    return names.isEmpty() ? last : names.join(QLatin1String(", ")) + QLatin1String(" or ") + last;
}
