#include "exchange/definitions.h"

#include "text/storabletext.h"

#include <QList>

#include <algorithm>
#include <optional>

namespace {

QString simplifiedLine(QStringView line)
{
    QString out;
    out.reserve(line.size());
    bool space = false;
    for (const QChar c : line) {
        if (c.isSpace()) {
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

// The letters and digits of `text` in one case: a headword and the index key that indexes
// it compare equal this way ("Adam's apple" and "adams apple", "café" and "cafe").
QString loose(QStringView text)
{
    QString out;
    for (const QChar c : StorableText::fold(text.toString())) {
        if (c.isLetterOrNumber())
            out += c.toCaseFolded();
    }
    return out;
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isCyrillic(QChar c)
{
    return c.unicode() >= 0x0400 && c.unicode() <= 0x04FF;
}

// Signs that only a phonetic transcription holds: the IPA letters and modifiers, and the
// stress arrows some dictionaries use.
bool isPhonetic(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0250 && u <= 0x02FF) || (u >= 0x1D00 && u <= 0x1DBF) || u == 0x00E6 || u == 0x00F0 || u == 0x014B
           || u == 0x03B8 || u == 0x2197 || u == 0x2198;
}

bool holdsPhonetic(QStringView text)
{
    return std::any_of(text.begin(), text.end(), isPhonetic);
}

// What a transcription in ASCII looks like ([twi:n], [z]), as against a label ([mil.]) or a
// note: one word or none, no digits, no Cyrillic, no closing full stop.
bool looksLikeTranscription(QStringView inside)
{
    if (inside.endsWith(u'.'))
        return false;
    return std::none_of(inside.begin(), inside.end(),
                        [](QChar c) { return c.isSpace() || c.isDigit() || isCyrillic(c); });
}

bool isRomanNumeral(QStringView text)
{
    return !text.isEmpty()
           && std::all_of(text.begin(), text.end(), [](QChar c) { return c == u'I' || c == u'V' || c == u'X'; });
}

// The length of the sense, item or homonym marker `text` begins with (1. 2) а) _I _II I.),
// or 0.
qsizetype markerLength(QStringView text)
{
    qsizetype at = 0;
    while (at < text.size() && text[at].isDigit())
        ++at;
    if (at > 0) {
        if (at < text.size() && (text[at] == u'.' || text[at] == u')')
            && (at + 1 == text.size() || !text[at + 1].isDigit()))
            return at + 1;
        return 0;
    }
    if (text.size() >= 2 && text[1] == u')' && text[0].isLetter())
        return 2;
    const bool underscore = text.startsWith(u'_');
    at = underscore ? 1 : 0;
    const qsizetype numeral = at;
    while (at < text.size() && (text[at] == u'I' || text[at] == u'V' || text[at] == u'X'))
        ++at;
    if (at == numeral)
        return 0;
    if (at < text.size() && (text[at] == u'.' || text[at] == u')'))
        return at + 1;
    if (underscore && (at == text.size() || text[at].isSpace() || text[at] == u'[' || text[at] == u'_'))
        return at;
    return 0;
}

// The length of a WordNet sense label that `text` begins with ("n 1:", "adj 2:", "3:"), and
// the spaces after it, or 0.
qsizetype senseLabelLength(QStringView text)
{
    qsizetype at = 0;
    while (at < text.size() && isAsciiLetter(text[at]))
        ++at;
    if (at > 0) {
        if (at > 4 || at == text.size() || text[at] != u' ')
            return 0;
        ++at;
    }
    const qsizetype digits = at;
    while (at < text.size() && text[at].isDigit())
        ++at;
    if (at == digits || at == text.size() || text[at] != u':')
        return 0;
    ++at;
    while (at < text.size() && text[at] == u' ')
        ++at;
    return at;
}

qsizetype indentation(QStringView line)
{
    qsizetype width = 0;
    for (const QChar c : line) {
        if (c == u'\t')
            width = (width / 8 + 1) * 8;
        else if (c.isSpace())
            ++width;
        else
            break;
    }
    return width;
}

// Where the text after the marker or sense label that `line` begins with stands ("   1. The"
// and "    n 1: the" hang their wrapped lines there), or -1.
qsizetype hangingIndentation(QStringView line)
{
    const qsizetype indent = indentation(line);
    const QStringView text = QStringView(line).trimmed();
    qsizetype label = markerLength(text);
    if (label > 0) {
        while (label < text.size() && text[label] == u' ')
            ++label;
    } else {
        label = senseLabelLength(text);
    }
    return label > 0 && label < text.size() ? indent + label : -1;
}

// Whether `line` begins a block of its own, so that the line break before it is the author's:
// a marker, a bullet, a label such as "Synonyms:", an example with its translation, or a line
// set in further than the one before (examples under a translation). A wrap keeps a paragraph's indentation, or sets
// the line in by one to hang it under a marker.
bool beginsBlock(QStringView line, QStringView previous)
{
    const QStringView text = QStringView(line).trimmed();
    if (text.isEmpty())
        return false;
    if (markerLength(text) > 0 || senseLabelLength(text) > 0)
        return true;
    if (indentation(line) >= indentation(previous) + 2 && indentation(line) != hangingIndentation(previous))
        return true;
    if (text[0] == QChar(0x25CA) || text[0] == QChar(0x2022)) // ◊ •
        return true;
    if (text[0] == u'"') {
        // An example and its translation: "in the house" - im Haus.
        const qsizetype close = text.indexOf(u'"', 1);
        const QStringView after = close > 0 ? text.sliced(close + 1).trimmed() : QStringView();
        if (!after.isEmpty() && (after[0] == u'-' || after[0] == QChar(0x2013) || after[0] == QChar(0x2014)))
            return true;
    }
    qsizetype at = 0;
    while (at < text.size() && isAsciiLetter(text[at]))
        ++at;
    return at > 0 && at < text.size() && text[at] == u':';
}

qsizetype columns(QStringView line)
{
    qsizetype width = 0;
    for (const QChar c : line)
        width = c == u'\t' ? (width / 8 + 1) * 8 : width + 1;
    return width;
}

// Whether the break after `line` is where a wrap put it: the line no wider than a terminal
// and too full for the next line's first word. Dictionaries wrap at different widths (Mueller
// at 80 columns, WordNet at 70, gcide at 66): a definition wraps at least as wide as its
// widest line, `widest`, so a line is full when the next word would not fit within that,
// within 70 columns at most and 55 at least.
bool wrapped(QStringView line, QStringView next, qsizetype widest)
{
    constexpr qsizetype Fill = 70, Narrowest = 55, Terminal = 80;
    const QStringView trimmed = QStringView(next).trimmed();
    qsizetype word = 0;
    while (word < trimmed.size() && !trimmed[word].isSpace())
        ++word;
    const qsizetype width = columns(line);
    return width <= Terminal && width + 1 + word > std::clamp(widest, Narrowest, Fill);
}

// `line` with the text between `start` and `end` (a transcription) taken out, and the spaces
// and separator that joined it to its neighbours with it. Returns where the rest begins.
qsizetype cut(QString &line, qsizetype start, qsizetype end, bool afterTranscription)
{
    qsizetype left = start;
    while (left > 0 && line[left - 1].isSpace())
        --left;
    qsizetype right = end;
    while (right < line.size() && line[right].isSpace())
        ++right;
    const QChar before = left > 0 ? line[left - 1] : QChar();
    if (right < line.size() && (line[right] == u',' || line[right] == u';')
        && (left == 0 || afterTranscription || before == u',' || before == u';' || before == u'(')) {
        ++right;
        while (right < line.size() && line[right].isSpace())
            ++right;
    }
    if (before == u'(' && right < line.size() && line[right] == u')') {
        --left;
        ++right;
        while (left > 0 && line[left - 1].isSpace())
            --left;
    }
    const QChar after = right < line.size() ? line[right] : QChar();
    const bool glue = left == 0 || right == line.size() || after == u')' || after == u',' || after == u';'
                      || after == u'.' || after == u':';
    line.replace(left, right - left, glue ? QString() : QStringLiteral(" "));
    return glue ? left : left + 1;
}

// The slashed group (/əbaid/) that begins at `at`, as its end after the closing slash, or -1.
qsizetype slashedGroupEnd(QStringView line, qsizetype at)
{
    if (line[at] != u'/' || (at > 0 && !line[at - 1].isSpace() && line[at - 1] != u'('))
        return -1;
    if (at + 1 >= line.size() || line[at + 1].isSpace() || line[at + 1] == u'/')
        return -1;
    for (qsizetype close = line.indexOf(u'/', at + 1); close > 0; close = line.indexOf(u'/', close + 1)) {
        if (line[close - 1].isSpace())
            continue;
        const QChar after = close + 1 < line.size() ? line[close + 1] : QChar(u' ');
        if (after.isSpace() || after == u',' || after == u';' || after == u')' || after == u'.')
            return close + 1;
    }
    return -1;
}

// Drops the transcriptions of one line; on a headword line every slashed group is one.
// Returns how many it dropped; `firstAt` gets where the first one stood, or -1.
int dropTranscriptions(QString &line, bool headwordLine, qsizetype *firstAt = nullptr)
{
    int dropped = 0;
    qsizetype lastEnd = -1; // where the text after the last one dropped begins
    if (firstAt)
        *firstAt = -1;
    for (qsizetype at = 0; at < line.size(); ++at) {
        if (line[at] != u'[' && line[at] != u'/')
            continue;
        qsizetype end = -1;
        bool transcription = false;
        const QStringView before = QStringView(line).first(at).trimmed();
        const bool afterTranscription = lastEnd >= 0
                                        && std::all_of(line.begin() + lastEnd, line.begin() + at,
                                                       [](QChar c) { return c.isSpace() || c == u',' || c == u';'; });
        if (line[at] == u'[') {
            const qsizetype close = line.indexOf(u']', at + 1);
            const qsizetype nested = line.indexOf(u'[', at + 1);
            if (close < 0 || (nested >= 0 && nested < close))
                continue;
            end = close + 1;
            const QStringView inside = QStringView(line).sliced(at + 1, close - at - 1);
            qsizetype token = before.size();
            while (token > 0 && !before[token - 1].isSpace() && before[token - 1] != u'(')
                --token;
            const QStringView last = before.sliced(token);
            const bool irregularForm =
                !last.isEmpty() && isAsciiLetter(last.back()) && std::all_of(last.begin(), last.end(), [](QChar c) {
                    return isAsciiLetter(c) || c == u'-' || c == u'\'' || c == u'.';
                });
            const bool label = last.size() > 1 && last.front() == u'_' && last[1].isLetter();
            const bool inPlace =
                before.isEmpty() || markerLength(last) == last.size() || irregularForm || label || afterTranscription;
            transcription = holdsPhonetic(inside) || (inPlace && looksLikeTranscription(inside));
        } else if (line[at] == u'/') {
            end = slashedGroupEnd(line, at);
            if (end < 0)
                continue;
            transcription = headwordLine || holdsPhonetic(QStringView(line).sliced(at + 1, end - at - 2));
        }
        if (!transcription)
            continue;
        if (firstAt && *firstAt < 0)
            *firstAt = at;
        ++dropped;
        lastEnd = cut(line, at, end, afterTranscription);
        // A note on the transcription's form goes with it: [hæv] (полная форма).
        qsizetype note = lastEnd;
        while (note < line.size() && line[note].isSpace())
            ++note;
        const qsizetype close = note < line.size() && line[note] == u'(' ? line.indexOf(u')', note) : -1;
        if (close > 0 && QStringView(line).sliced(note, close - note).contains(u"форм", Qt::CaseInsensitive))
            lastEnd = cut(line, note, close + 1, true);
        at = lastEnd - 1;
    }
    return dropped;
}

// Takes the underscore off each label (_n. is n.); one that joins a marker to its label
// (10)_attr., _III_n.) becomes a space. Returns how many it took off.
int dropLabelUnderscores(QString &line)
{
    int taken = 0;
    // From the end, so that what is taken off does not move what is still to be looked at.
    for (qsizetype at = line.size() - 2; at >= 0; --at) {
        if (line[at] != u'_' || !line[at + 1].isLetter())
            continue;
        const QChar before = at > 0 ? line[at - 1] : QChar(u' ');
        qsizetype token = at;
        while (token > 0 && line[token - 1] != u'_' && !line[token - 1].isSpace())
            --token;
        const bool afterNumeral =
            token > 0 && line[token - 1] == u'_' && isRomanNumeral(QStringView(line).sliced(token, at - token));
        if (before == u')' || afterNumeral) {
            line[at] = u' ';
        } else if (before.isSpace() || before == u'(' || before == u'{' || before == u'[') {
            line.remove(at, 1);
        } else {
            continue;
        }
        ++taken;
    }
    return taken;
}

// Takes off the braces of each cross-reference, their text kept. Returns how many.
int dropBraces(QString &text)
{
    int taken = 0;
    for (qsizetype open = text.indexOf(u'{'); open >= 0; open = text.indexOf(u'{', open)) {
        const qsizetype close = text.indexOf(u'}', open + 1);
        const qsizetype nested = text.indexOf(u'{', open + 1);
        if (close < 0)
            break;
        if (nested >= 0 && nested < close) {
            open = nested;
            continue;
        }
        text.remove(close, 1);
        text.remove(open, 1);
        ++taken;
    }
    return taken;
}

struct HeadwordLine
{
    QString headword; // what stands before the first slashed transcription, or the line
    QString rest;     // the line after the headword, its transcriptions dropped unless kept
    bool transcribed = false;
};

HeadwordLine splitHeadwordLine(QStringView raw, bool keepTranscriptions, Definitions::Counts &counts)
{
    QString line = raw.toString();
    QString dropped = line;
    qsizetype first = -1;
    const int found = dropTranscriptions(dropped, true, &first);
    if (found == 0)
        return {simplifiedLine(line), QString(), false};
    HeadwordLine split;
    split.transcribed = true;
    split.headword = simplifiedLine(QStringView(line).first(first));
    if (keepTranscriptions) {
        split.rest = simplifiedLine(QStringView(line).sliced(first));
    } else {
        counts.transcriptions += found;
        // The dropped line begins with the headword as the line does.
        const QStringView after = QStringView(dropped).sliced(std::min(first, dropped.size()));
        split.rest = simplifiedLine(after);
    }
    return split;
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
        const uint code = name.size() > 1 && (name[1] == u'x' || name[1] == u'X') ? name.sliced(2).toUInt(&ok, 16)
                                                                                  : name.sliced(1).toUInt(&ok, 10);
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

Definitions::Counts &Definitions::Counts::operator+=(const Counts &other)
{
    transcriptions += other.transcriptions;
    breaksJoined += other.breaksJoined;
    braces += other.braces;
    labels += other.labels;
    return *this;
}

bool Definitions::sameWord(QStringView first, QStringView second)
{
    return loose(first) == loose(second);
}

bool Definitions::isMetadata(QStringView word)
{
    return word.startsWith(u"00-database-") || word.startsWith(u"00database");
}

namespace {
// The translation of `first` (when not null) and the lines of `text` after it.
QString bodyOf(QStringView first, QStringView text, bool keepTranscriptions, Definitions::Counts &counts)
{
    QList<QStringView> lines;
    if (!first.isNull())
        lines.append(first);
    for (QStringView raw : text.tokenize(u'\n', Qt::KeepEmptyParts)) {
        if (raw.endsWith(u'\r'))
            raw.chop(1);
        lines.append(raw);
    }
    QString out;
    out.reserve(first.size() + text.size());
    bool lineOpen = false; // whether `out` ends inside a line
    bool previousBlank = true;
    qsizetype widest = 0;
    for (const QStringView line : lines)
        widest = std::max(widest, columns(line));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const bool join =
            !previousBlank && !beginsBlock(lines[i], lines[i - 1]) && wrapped(lines[i - 1], lines[i], widest);
        // White space made single first: what follows needs no runs of it.
        QString line = simplifiedLine(lines[i]);
        previousBlank = line.isEmpty();
        if (!keepTranscriptions)
            counts.transcriptions += dropTranscriptions(line, false);
        counts.labels += dropLabelUnderscores(line);
        if (line.isEmpty())
            continue;
        if (lineOpen && join) {
            ++counts.breaksJoined;
            const bool hyphen =
                out.size() >= 2 && out.back() == u'-' && out[out.size() - 2].isLetter() && line[0].isLetter();
            if (!hyphen)
                out += u' ';
        } else if (lineOpen) {
            out += QLatin1String("\r\n");
        }
        out += line;
        lineOpen = true;
    }
    counts.braces += dropBraces(out);
    return out;
}
} // namespace

QString Definitions::body(QStringView text, bool keepTranscriptions, Counts &counts)
{
    return bodyOf(QStringView(), text, keepTranscriptions, counts);
}

namespace {
// A gcide letter code ([=a], ['e], [ae]) as its plain letters.
QString withoutLetterCodes(QStringView text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype close = text.at(i) == u'[' ? text.indexOf(u']', i) : -1;
        if (close < 0 || close - i > 5) {
            out += text.at(i);
            continue;
        }
        for (const QChar c : text.sliced(i + 1, close - i - 1)) {
            if (c.isLetter())
                out += c;
        }
        i = close;
    }
    return out;
}

struct GcideHeadword
{
    QString word;
    QString rest;
    bool dropped = false; // a pronunciation taken off
};

// gcide's headword line: the headword, then the same word with its syllables and stress marked
// between backslashes (Legate \Leg"ate\), then, in brackets, its pronunciation in gcide's
// letter codes ((l[e^]g"[asl]t)) and the grammar. The marks are the headword's notation, not
// a transcription of it: the headword is the word as written, and the pronunciation, when it
// is a few words on the line (not a note that goes on), is the transcription.
std::optional<GcideHeadword> gcideHeadword(QStringView line, bool keepTranscriptions)
{
    const qsizetype open = line.indexOf(QLatin1String(" \\"));
    if (open <= 0)
        return std::nullopt;
    const qsizetype close = line.indexOf(u'\\', open + 2);
    if (close < 0)
        return std::nullopt;
    const QString word = simplifiedLine(withoutLetterCodes(line.first(open)));
    const QString marked = withoutLetterCodes(line.sliced(open + 2, close - open - 2));
    if (word.isEmpty() || loose(word) != loose(marked))
        return std::nullopt;
    GcideHeadword out{word, QString()};
    QStringView rest = line.sliced(close + 1).trimmed();
    if (rest.startsWith(u'(') && !keepTranscriptions) {
        const qsizetype end = rest.indexOf(u')');
        if (end > 0 && rest.first(end).count(u' ') < 3) {
            rest = rest.sliced(end + 1).trimmed();
            out.dropped = true;
        }
    }
    if (rest.startsWith(u','))
        rest = rest.sliced(1).trimmed();
    out.rest = simplifiedLine(rest);
    return out;
}
} // namespace

Definitions::Entry Definitions::dictdEntry(QStringView definition, QStringView key, bool keepTranscriptions,
                                           Counts &counts)
{
    qsizetype end = definition.indexOf(u'\n');
    if (end < 0)
        end = definition.size();
    const QStringView first = definition.first(end);
    const QStringView others = definition.sliced(std::min(end + 1, definition.size()));
    if (const std::optional<GcideHeadword> gcide = gcideHeadword(first, keepTranscriptions)) {
        if (gcide->dropped)
            ++counts.transcriptions;
        // Its letter codes in the text are letters too (acad['e]mie).
        return {gcide->word, bodyOf(gcide->rest.isEmpty() ? QStringView() : QStringView(gcide->rest),
                                    withoutLetterCodes(others), keepTranscriptions, counts)};
    }
    Counts lineCounts;
    const HeadwordLine line = splitHeadwordLine(first, keepTranscriptions, lineCounts);
    QString word;
    QString rest;
    if (line.transcribed && !line.headword.isEmpty()) {
        word = line.headword;
        rest = line.rest;
        counts += lineCounts;
    } else if (const QString headword = loose(line.headword);
               !line.transcribed && !headword.isEmpty() && headword == loose(key)) {
        word = line.headword;
    } else {
        word = simplifiedLine(key);
        rest = first.toString();
    }
    const QString translation =
        bodyOf(rest.isEmpty() ? QStringView() : QStringView(rest), others, keepTranscriptions, counts);
    return {word, translation};
}

QString Definitions::translationOf(QStringView text, QStringView word, bool keepTranscriptions, Counts &counts)
{
    qsizetype end = text.indexOf(u'\n');
    if (end < 0)
        end = text.size();
    const QStringView first = text.first(end);
    Counts lineCounts;
    const HeadwordLine line = splitHeadwordLine(first, keepTranscriptions, lineCounts);
    if (const QString headword = loose(line.headword); headword.isEmpty() || headword != loose(word))
        return body(text, keepTranscriptions, counts);
    counts += lineCounts;
    const QStringView others = text.sliced(std::min(end + 1, text.size()));
    return bodyOf(line.rest.isEmpty() ? QStringView() : QStringView(line.rest), others, keepTranscriptions, counts);
}

QString Definitions::markupToText(QStringView markup, bool newlinesAreSpace)
{
    QString out;
    out.reserve(markup.size());
    for (qsizetype i = 0; i < markup.size(); ++i) {
        const QChar c = markup[i];
        if (c == u'<') {
            const qsizetype end = markup.indexOf(u'>', i + 1);
            if (end < 0) {
                out += markup.sliced(i);
                break;
            }
            QStringView tag = markup.sliced(i + 1, end - i - 1).trimmed();
            if (tag.startsWith(u'/'))
                tag = tag.sliced(1);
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
