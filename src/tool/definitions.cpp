/*
 * Turns the text of a foreign definition into plain lines in three steps that share no state.
 * markupToText leaves the blank runs and empty lines that removed tags give rise to, and tidy
 * collapses them, so markup has to come off before tidying. dropTranscription looks at the very
 * first character only, so it finds nothing behind a leading space or the headword's own line.
 */
#include "tool/definitions.h"

#include "text/cp1251.h"

#include <QStringList>

namespace {
bool isSpace(QChar c)
{
    return c.isSpace() || c == QChar(0xA0);
}

QString simplifiedLine(QStringView line)
{
    QString out;
    out.reserve(line.size());
    bool space = false;
    for (const QChar c : line) {
        if (isSpace(c)) {
            // A space is owed only once something is written, and paid only before the next
            // character, so both ends come out trimmed: "  a \t b " gives "a b".
            space = !out.isEmpty();
            continue;
        }
        if (space)
            out += u' ';
        space = false;
        out += c;
    }
    return out;
}

QString entity(QStringView name)
{
    if (name == u"lt")
        return QStringLiteral("<");
    if (name == u"gt")
        return QStringLiteral(">");
    if (name == u"amp")
        return QStringLiteral("&");
    if (name == u"quot")
        return QStringLiteral("\"");
    if (name == u"apos")
        return QStringLiteral("'");
    if (name == u"nbsp")
        return QStringLiteral(" ");
    if (name.startsWith(u'#')) {
        bool ok = false;
        // Both "#xE9" and "#233" give U+00E9. A lone "#" leaves no digits, so `ok` stays false.
        const uint code = name.size() > 1 && (name[1] == u'x' || name[1] == u'X') ? name.sliced(2).toUInt(&ok, 16)
                                                                                  : name.sliced(1).toUInt(&ok, 10);
        // Zero, surrogates and values above U+10FFFF are no characters; they fall through to the
        // empty result, which the caller takes as "not an entity".
        if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
            const char32_t ch = code;
            return QString::fromUcs4(&ch, 1);
        }
    }
    return {};
}

// Tags whose start or end is a line break. Not <tr>: in XDXF it holds a transcription.
bool breaksLine(QStringView tag)
{
    static const char16_t *const names[] = {u"br", u"p", u"div", u"li", u"dd", u"dt", u"blockquote"};
    for (const char16_t *name : names) {
        if (tag.compare(QStringView(name), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
} // namespace

QString Definitions::tidy(QStringView text, QStringView headword)
{
    QStringList lines;
    bool first = true;
    for (QStringView raw : text.tokenize(u'\n')) {
        // Splitting at "\n" leaves the "\r" of a CRLF on the line; it goes here as white space.
        QString line = simplifiedLine(raw);
        // `first` outlives empty lines, so a headword below them is still dropped, but only once:
        // a second line equal to it is kept.
        if (first && line.compare(simplifiedLine(headword), Qt::CaseInsensitive) == 0) {
            first = false;
            continue;
        }
        if (!line.isEmpty())
            first = false;
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines.join(QStringLiteral("\r\n"));
}

bool Definitions::dropTranscription(QString &definition)
{
    if (definition.isEmpty() || (definition[0] != u'[' && definition[0] != u'/'))
        return false;
    const QChar close = definition[0] == u'[' ? u']' : u'/';
    const qsizetype end = definition.indexOf(close, 1);
    if (end < 0)
        return false;
    const QStringView inside = QStringView(definition).sliced(1, end - 1);
    // A bracket that Windows-1251 can hold, such as "[colloq.]", is a label and stays.
    if (inside.contains(u'\n') || Cp1251::canEncode(inside))
        return false;
    // In "[ə]\r\nn." the bracket closes at 2, so `rest` runs from 3 past the line break to 5, and
    // "n." remains.
    qsizetype rest = end + 1;
    while (rest < definition.size() && (isSpace(definition[rest]) || definition[rest] == u'\r'))
        ++rest;
    definition.remove(0, rest);
    return true;
}

QString Definitions::markupToText(QStringView markup, bool newlinesAreSpace)
{
    QString out;
    out.reserve(markup.size());
    for (qsizetype i = 0; i < markup.size(); ++i) {
        const QChar c = markup[i];
        if (c == u'<') {
            const qsizetype end = markup.indexOf(u'>', i + 1);
            // An unclosed "<" is plain text: the rest is copied as it stands.
            if (end < 0) {
                out += markup.sliced(i);
                break;
            }
            QStringView tag = markup.sliced(i + 1, end - i - 1).trimmed();
            if (tag.startsWith(u'/'))
                tag = tag.sliced(1);
            // The name ends at the first character that is no letter or digit, so "br/" and "p
            // class=x" give "br" and "p".
            qsizetype nameEnd = 0;
            while (nameEnd < tag.size() && (tag[nameEnd].isLetterOrNumber()))
                ++nameEnd;
            if (breaksLine(tag.first(nameEnd)))
                out += u'\n';
            i = end;
        } else if (c == u'&') {
            const qsizetype end = markup.indexOf(u';', i + 1);
            const QString decoded =
                end > i + 1 && end - i <= 10 ? entity(markup.sliced(i + 1, end - i - 1)) : QString();
            if (decoded.isEmpty()) {
                out += c;
            } else {
                out += decoded;
                i = end;
            }
        } else if (c == u'\n' && newlinesAreSpace) {
            out += u' ';
        } else {
            out += c;
        }
    }
    return out;
}
