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
        u"aback",      u"about",  u"above",    u"abreast", u"abroad",  u"across", u"after",      u"against", u"aground",
        u"ahead",      u"along",  u"amid",     u"among",   u"apart",   u"around", u"ashore",     u"aside",   u"astray",
        u"asunder",    u"at",     u"away",     u"back",    u"before",  u"behind", u"below",      u"beneath", u"beside",
        u"between",    u"beyond", u"by",       u"down",    u"for",     u"forth",  u"forward",    u"from",    u"in",
        u"into",       u"off",    u"on",       u"onto",    u"out",     u"over",   u"past",       u"round",   u"through",
        u"throughout", u"to",     u"together", u"toward",  u"towards", u"under",  u"underneath", u"up",      u"upon",
        u"with",       u"within", u"without"};
    return std::any_of(std::begin(particles), std::end(particles),
                       [word](const char16_t *particle) { return word == QStringView(particle); });
}

// The word that may end a phrase of three words after its particle ("go in for", "run out of").
bool isSecondParticle(QStringView word)
{
    return word == u"of" || isParticle(word);
}

// The letter of the lettered item marker `line` begins with (а) б) a) b)), or a null QChar.
QChar itemLetter(QStringView line)
{
    if (line.size() >= 2 && line[0].isLower() && line[1] == u')')
        return line[0];
    return {};
}

// The length of the English word of ASCII letters at `at` in `line`.
qsizetype wordLength(QStringView line, qsizetype at)
{
    qsizetype to = at;
    while (to < line.size() && line[to].unicode() < 0x80 && line[to].isLetter())
        ++to;
    return to - at;
}

qsizetype skipSpaces(QStringView line, qsizetype at)
{
    while (at < line.size() && line[at] == u' ')
        ++at;
    return at;
}

// The end of the label that begins at `at` in `line` ("разг.", "ам.", "ж.-д."), or `at`: a
// word of small Cyrillic letters that a full stop ends, standing before a translation.
qsizetype labelEnd(QStringView line, qsizetype at)
{
    qsizetype to = at;
    while (to < line.size() && ((isCyrillic(line[to]) && line[to].isLower()) || line[to] == u'-'))
        ++to;
    if (to == at || to >= line.size() || line[to] != u'.' || (to + 1 < line.size() && line[to + 1] != u' '))
        return at;
    return to + 1;
}

// The end of the bracket that opens at `at` in `line`, after its closing bracket, or `at`.
qsizetype bracketEnd(QStringView line, qsizetype at)
{
    int depth = 0;
    for (qsizetype i = at; i < line.size(); ++i) {
        if (line[i] == u'(')
            ++depth;
        else if (line[i] == u')' && --depth == 0)
            return i + 1;
    }
    return at;
}

struct Found
{
    qsizetype end = 0; // where its last particle ends
    QString word;
};

// Whether `at` in `line` is where a new item of the article may begin: at the line's start,
// after a ; or a , (blow about, blow abroad), after a sense or item marker (2) give up, а)
// give in), or after a note in brackets that a ; should have followed ("(обыкн. flick off)
// flick out").
bool beginsItem(QStringView line, qsizetype at)
{
    if (at == 0)
        return true;
    const QStringView before = line.first(at).trimmed();
    // Not in a note in brackets: "(тж. work in, work through и др.)".
    if (before.lastIndexOf(u'(') > before.lastIndexOf(u')'))
        return false;
    if (before.isEmpty() || before.endsWith(u';') || before.endsWith(u','))
        return true;
    // Not after the other words of an English example: "to have a (или the) night out".
    if (!before.endsWith(u')'))
        return false;
    const qsizetype open = before.lastIndexOf(u'(');
    return open < 0 || !before.sliced(open + 1).startsWith(u"или ");
}

// The headword and a particle at `at` in `line`, standing where a new item may begin; with
// the particle's second word (`second`) where one follows. A Found with an empty word if none.
Found phraseAt(QStringView line, qsizetype at, QStringView headword, bool second)
{
    Found found;
    if (!line.sliced(at).startsWith(headword) || !beginsItem(line, at))
        return found;
    qsizetype from = at + headword.size();
    if (from >= line.size() || line[from] != u' ')
        return found;
    ++from;
    qsizetype to = from + wordLength(line, from);
    if (to == from || !isParticle(line.sliced(from, to - from)))
        return found;
    if (second && to + 1 < line.size() && line[to] == u' ') {
        const qsizetype length = wordLength(line, to + 1);
        if (length > 0 && isSecondParticle(line.sliced(to + 1, length)))
            to += 1 + length;
        else
            return found;
    }
    if (to < line.size() && line[to].isLetterOrNumber())
        return found;
    found.end = to;
    found.word = line.sliced(at, to - at).toString();
    return found;
}

// The first place from `from` on in `line` where the headword and a particle begin a new item,
// or -1.
qsizetype nextItemOfHeadword(QStringView line, qsizetype from, QStringView headword)
{
    for (qsizetype at = line.indexOf(headword, from); at >= 0; at = line.indexOf(headword, at + 1)) {
        if (!phraseAt(line, at, headword, false).word.isEmpty())
            return at;
    }
    return -1;
}

// Whether the English words of `text` hold one of `particles` as a word of its own.
bool holdsParticle(QStringView text, const QStringList &particles)
{
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype length = wordLength(text, at);
        if (length == 0) {
            ++at;
            continue;
        }
        if (particles.contains(text.sliced(at, length)))
            return true;
        at += length;
    }
    return false;
}

// Where the translation in `line` from `from` on ends: before the next phrase of `headword`,
// an idiom of it ("; to give way", or with its ; missing), or English words after a ; that do not use the phrase's
// `particles` ("; scratch my back", "; what makes him tick?") outside brackets, or at the
// line's end. An example of the phrase stays: "; this is more than I bargained for".
qsizetype translationEnd(QStringView line, qsizetype from, QStringView headword, const QStringList &particles)
{
    qsizetype end = line.size();
    const qsizetype next = nextItemOfHeadword(line, from, headword);
    if (next >= 0)
        end = next;
    const QString idiom = QStringLiteral("; to %1 ").arg(headword);
    qsizetype at = line.indexOf(idiom, from);
    if (at >= 0 && at < end)
        end = at;
    // An idiom where the ; before it is missing: "обыскивать (место и т.п.) to seek smb.'s life",
    // but not an example of the phrase: "the doctors tried in vain to pull him round".
    const QStringView bare = QStringView(idiom).sliced(1);
    for (at = line.indexOf(bare, from + 1); at >= 0 && at < end; at = line.indexOf(bare, at + 1)) {
        qsizetype russian = at;
        while (russian < line.size() && !isCyrillic(line[russian]))
            ++russian;
        if (!holdsParticle(line.sliced(at, russian - at), particles)) {
            end = at;
            break;
        }
    }
    for (qsizetype semicolon = line.indexOf(u"; ", from); semicolon >= 0 && semicolon < end;
         semicolon = line.indexOf(u"; ", semicolon + 1)) {
        const qsizetype english = semicolon + 2;
        if (english >= line.size() || line[english].unicode() >= 0x80 || !line[english].isLetter()
            || line.sliced(from, semicolon - from).count(u'(') > line.sliced(from, semicolon - from).count(u')'))
            continue;
        qsizetype russian = english;
        while (russian < line.size() && !isCyrillic(line[russian]))
            ++russian;
        if (!holdsParticle(line.sliced(english, russian - english), particles)) {
            end = semicolon;
            break;
        }
    }
    return end;
}

QString tidied(QStringView text)
{
    QStringView kept = text.trimmed();
    while (kept.endsWith(u';') || kept.endsWith(u','))
        kept = kept.chopped(1).trimmed();
    return kept.toString();
}

// Whether `line` begins a homonym of the article: "II", "III n. ...".
bool beginsHomonym(QStringView line)
{
    qsizetype numeral = 0;
    while (numeral < line.size() && (line[numeral] == u'I' || line[numeral] == u'V' || line[numeral] == u'X'))
        ++numeral;
    return numeral > 0 && (numeral == line.size() || line[numeral] == u' ');
}

class Reader
{
public:
    Reader(QStringView headword, const QList<QStringView> &lines)
        : m_headword(headword)
        , m_lines(lines)
    {
    }

    // The translation of the phrase `found` in line `i`, or an empty list where what follows
    // does not translate it.
    QStringList translation(qsizetype i, const Found &found) const
    {
        const QStringView line = m_lines[i];
        const QStringList particles = found.word.sliced(m_headword.size() + 1).split(u' ');
        qsizetype from = found.end;
        from = skipSpaces(line, from);
        // "blow about, blow abroad" share the translation of the last.
        if (from < line.size() && line[from] == u',') {
            const qsizetype next = skipSpaces(line, from + 1);
            for (const bool second : {true, false}) {
                const Found other = phraseAt(line, next, m_headword, second);
                if (!other.word.isEmpty()) {
                    const QStringList shared = translation(i, other);
                    if (!shared.isEmpty())
                        return shared;
                }
            }
            return {};
        }
        // "carry back: to carry smb. back напоминать..." translates it by an example.
        if (from < line.size() && line[from] == u':') {
            const qsizetype text = skipSpaces(line, from + 1);
            qsizetype russian = text;
            while (russian < line.size() && !isCyrillic(line[russian]))
                ++russian;
            if (russian == line.size())
                return {};
            return nonEmpty({tidied(line.sliced(text, translationEnd(line, russian, m_headword, particles) - text))});
        }
        // Labels and a bracket may stand before the translation: "let on разг.", "come across
        // (случайно) встретиться".
        qsizetype text = from;
        for (qsizetype end = labelEnd(line, text); end > text; end = labelEnd(line, text))
            text = skipSpaces(line, end);
        if (text < line.size() && line[text] == u'(') {
            const qsizetype end = bracketEnd(line, text);
            if (end == text)
                return {};
            text = skipSpaces(line, end);
        }
        if (text == line.size()) {
            QStringList items = lettered(i, particles);
            if (items.isEmpty())
                return {};
            if (from < line.size())
                items.prepend(tidied(line.sliced(from)));
            return items;
        }
        // After a label, a cross-reference may be English: "count upon см. count on".
        const bool labelled = text > from && line[from] != u'(';
        if (!isCyrillic(line[text]) && line[text] != u'=' && !labelled)
            return {};
        const QString translated = tidied(line.sliced(from, translationEnd(line, text, m_headword, particles) - from));
        if (onlyLabels(translated))
            return {};
        return {translated};
    }

private:
    // Whether `text` holds labels alone ("разг."), which translate nothing.
    static bool onlyLabels(QStringView text)
    {
        qsizetype at = 0;
        for (qsizetype end = labelEnd(text, at); end > at; end = labelEnd(text, at))
            at = skipSpaces(text, end);
        return at == text.size();
    }

    static QStringList nonEmpty(QStringList list)
    {
        list.removeAll(QString());
        return list;
    }

    // The lettered items on the lines after line `i`, а) б) в)... while the letters run on. The
    // last runs to the next phrase or idiom of the headword on its line; the others are whole.
    QStringList lettered(qsizetype i, const QStringList &particles) const
    {
        QStringList items;
        QChar previous;
        for (qsizetype item = i + 1; item < m_lines.size(); ++item) {
            const QStringView line = m_lines[item];
            const QChar letter = itemLetter(line);
            if (letter.isNull() || (previous.isNull() ? letter != u'а' && letter != u'a' : letter <= previous))
                break;
            const QChar following = item + 1 < m_lines.size() ? itemLetter(m_lines[item + 1]) : QChar();
            const bool last = following.isNull() || following <= letter;
            items.append(tidied(last ? line.first(translationEnd(line, 2, m_headword, particles)) : line));
            previous = letter;
        }
        return nonEmpty(items);
    }

    QStringView m_headword;
    const QList<QStringView> &m_lines;
};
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
    const Reader reader(headword, lines);
    QStringList taken; // in this homonym
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView line = lines[i];
        if (beginsHomonym(line))
            taken.clear();
        for (qsizetype at = nextItemOfHeadword(line, 0, headword); at >= 0;
             at = nextItemOfHeadword(line, at + 1, headword)) {
            // Three words where the third has its translation after it ("run out of"), else two.
            for (const bool second : {true, false}) {
                const Found found = phraseAt(line, at, headword, second);
                if (found.word.isEmpty())
                    continue;
                const QStringList parts = reader.translation(i, found);
                if (parts.isEmpty())
                    continue;
                if (!taken.contains(found.word)) {
                    taken.append(found.word);
                    phrases.append({found.word, parts.join(QLatin1String("\r\n"))});
                }
                break;
            }
        }
    }
    return phrases;
}
