#include "exchange/phrases.h"

#include <QStringList>

#include <algorithm>

namespace {
bool isCyrillic(QChar c)
{
    return c.unicode() >= 0x0400 && c.unicode() <= 0x04FF;
}

bool isParticle(QStringView word)
{
    static const char16_t *const particles[] = {
        u"about", u"above", u"across",  u"after", u"against", u"ahead",  u"along",    u"apart",  u"around",
        u"aside", u"at",    u"away",    u"back",  u"before",  u"behind", u"below",    u"by",     u"down",
        u"for",   u"forth", u"forward", u"from",  u"in",      u"into",   u"off",      u"on",     u"onto",
        u"out",   u"over",  u"past",    u"round", u"through", u"to",     u"together", u"toward", u"towards",
        u"under", u"up",    u"upon",    u"with",  u"within",  u"without"};
    return std::any_of(std::begin(particles), std::end(particles),
                       [word](const char16_t *particle) { return word == QStringView(particle); });
}

// Whether `line` begins with a lettered item marker: а) б) a) b).
bool isLetteredItem(QStringView line)
{
    return line.size() >= 2 && line[0].isLetter() && line[1] == u')';
}

struct Found
{
    qsizetype start = 0; // where the phrase begins
    qsizetype end = 0;   // where its particle ends
    QString word;
};

// The phrase of `headword` that begins at `at` in `line`, or a Found with an empty word.
Found phraseAt(QStringView line, qsizetype at, QStringView headword)
{
    Found found;
    if (!line.sliced(at).startsWith(headword))
        return found;
    if (at > 0) {
        // At the line's start, after a sense or item marker alone (2) give up), or after a ;.
        const QStringView before = line.first(at).trimmed();
        const bool marker =
            before.size() >= 2 && before.back() == u')' && std::all_of(before.begin(), before.end() - 1, [&](QChar c) {
                return before.size() == 2 ? c.isLetterOrNumber() : c.isDigit();
            });
        if (!before.isEmpty() && !before.endsWith(u';') && !marker)
            return found;
    }
    qsizetype from = at + headword.size();
    if (from >= line.size() || line[from] != u' ')
        return found;
    ++from;
    qsizetype to = from;
    while (to < line.size() && line[to].isLetter() && line[to].unicode() < 0x80)
        ++to;
    if (to == from || !isParticle(line.sliced(from, to - from)))
        return found;
    found.start = at;
    found.end = to;
    found.word = line.sliced(at, to - at).toString();
    return found;
}

// The first phrase of `headword` in `line` from `from` on, or one with an empty word.
Found nextPhrase(QStringView line, qsizetype from, QStringView headword)
{
    for (qsizetype at = line.indexOf(headword, from); at >= 0; at = line.indexOf(headword, at + 1)) {
        Found found = phraseAt(line, at, headword);
        if (!found.word.isEmpty())
            return found;
    }
    return {};
}

// Where the translation in `line` from `from` on ends: before the next phrase of `headword`,
// or an idiom of it ("; to give"), or at the line's end.
qsizetype translationEnd(QStringView line, qsizetype from, QStringView headword)
{
    qsizetype end = line.size();
    const Found next = nextPhrase(line, from, headword);
    if (!next.word.isEmpty())
        end = next.start;
    const QString idiom = QStringLiteral("; to %1 ").arg(headword);
    const qsizetype at = line.indexOf(idiom, from);
    if (at >= 0 && at < end)
        end = at;
    return end;
}

QString tidied(QStringView text)
{
    QStringView kept = text.trimmed();
    while (kept.endsWith(u';') || kept.endsWith(u','))
        kept = kept.chopped(1).trimmed();
    return kept.toString();
}
} // namespace

QList<Definitions::Entry> Phrases::of(QStringView headword, QStringView translation)
{
    QList<Definitions::Entry> phrases;
    if (headword.isEmpty() || !translation.contains(headword))
        return phrases;
    QList<QStringView> lines;
    for (QStringView line : translation.tokenize(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        lines.append(line);
    }
    QStringList taken;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView line = lines[i];
        for (Found found = nextPhrase(line, 0, headword); !found.word.isEmpty();
             found = nextPhrase(line, found.end, headword)) {
            qsizetype from = found.end;
            while (from < line.size() && line[from] == u' ')
                ++from;
            QStringList parts;
            if (from == line.size()) {
                // At the line's end: its lettered items translate it.
                for (qsizetype item = i + 1; item < lines.size() && isLetteredItem(lines[item]); ++item) {
                    const qsizetype end = translationEnd(lines[item], 0, headword);
                    parts.append(tidied(lines[item].first(end)));
                    if (end < lines[item].size())
                        break;
                }
            } else if (isCyrillic(line[from]) || line[from] == u'=') {
                parts.append(tidied(line.sliced(from, translationEnd(line, from, headword) - from)));
            }
            parts.removeAll(QString());
            if (parts.isEmpty() || taken.contains(found.word))
                continue;
            taken.append(found.word);
            phrases.append({found.word, parts.join(QLatin1String("\r\n"))});
        }
    }
    return phrases;
}
