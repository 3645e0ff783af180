/*
 * Passes entry texts through Cp1251Text; for translations it also swaps the line breaks between
 * the two forms.
 */
#include "text/entrytext.h"

#include "text/cp1251text.h"

QString EntryText::word(const DictEntry &entry)
{
    return Cp1251Text::decode(entry.word());
}

QString EntryText::translation(const DictEntry &entry)
{
    QString text = Cp1251Text::decode(entry.translation());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

QString EntryText::withLineFeeds(QString text)
{
    // Pairs go first; otherwise one CR LF would turn into two line feeds.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

std::optional<std::string> EntryText::wordBytes(const QString &searchText)
{
    return Cp1251Text::encode(searchText);
}

std::optional<std::string> EntryText::translationBytes(const QString &boxText)
{
    QString text = boxText;
    // Expects bare line feeds: a CR LF here would become CR CR LF.
    text.replace(u'\n', QLatin1String("\r\n"));
    return Cp1251Text::encode(text);
}

qsizetype EntryText::storedLength(const QString &boxText)
{
    // "a\nb" has 3 characters and takes 4 bytes.
    return boxText.size() + boxText.count(u'\n');
}
