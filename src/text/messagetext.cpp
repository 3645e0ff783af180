/*
 * Swaps control characters one for one, so a text keeps its length, and joins names for a
 * sentence.
 */
#include "text/messagetext.h"

#include "text/cp1251text.h"

QString MessageText::word(std::string_view stored)
{
    QString word = Cp1251Text::decode(stored);
    for (QChar &c : word) {
        // DEL stays as it is here, unlike in onOneLine.
        if (c.unicode() < 0x20)
            c = QChar(QChar::ReplacementCharacter);
    }
    return word;
}

QString MessageText::onOneLine(QStringView text)
{
    QString line = text.toString();
    for (QChar &c : line) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QChar(QChar::ReplacementCharacter);
    }
    return line;
}

QString MessageText::eitherOf(QStringList names)
{
    // takeLast needs a non-empty list, so callers must pass at least one name.
    const QString last = names.takeLast();
    return names.isEmpty() ? last : names.join(QLatin1String(", ")) + QLatin1String(" or ") + last;
}
