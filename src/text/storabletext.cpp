#include "text/storabletext.h"

#include "text/cp1251text.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {
bool isCombiningMark(QChar ch)
{
    const QChar::Category category = ch.category();
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing;
}

bool isStressMark(QChar ch)
{
    return ch.unicode() == 0x0301 || ch.unicode() == 0x0300; // acute and grave
}

bool isAsciiLetter(QChar ch)
{
    const char16_t u = ch.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

// Latin letters whose diacritic is part of the letter's shape, so that no decomposition
// takes it off: the stroke letters and the dotless i.
constexpr std::array<std::pair<char16_t, char16_t>, 13> StrokeLetters = {{
    {0x00D8, 'O'}, // Ø
    {0x00F8, 'o'}, // ø
    {0x0110, 'D'}, // Đ
    {0x0111, 'd'}, // đ
    {0x0126, 'H'}, // Ħ
    {0x0127, 'h'}, // ħ
    {0x0131, 'i'}, // ı
    {0x0141, 'L'}, // Ł
    {0x0142, 'l'}, // ł
    {0x0166, 'T'}, // Ŧ
    {0x0167, 't'}, // ŧ
    {0x0180, 'b'}, // ƀ
    {0x0197, 'I'}, // Ɨ
}};

// Hyphens and dashes the code page lacks, each with the nearest it has: a hyphen becomes the
// hyphen-minus, a dash the en or em dash of its length.
constexpr std::array<std::pair<char16_t, char16_t>, 17> Dashes = {{
    {0x058A, '-'},    // Armenian hyphen
    {0x1806, '-'},    // Mongolian todo soft hyphen
    {0x2010, '-'},    // hyphen
    {0x2011, '-'},    // non-breaking hyphen
    {0x2012, 0x2013}, // figure dash
    {0x2015, 0x2014}, // horizontal bar
    {0x2E17, '-'},    // double oblique hyphen
    {0x2E1A, '-'},    // hyphen with diaeresis
    {0x2E3A, 0x2014}, // two-em dash
    {0x2E3B, 0x2014}, // three-em dash
    {0x2E40, '-'},    // double hyphen
    {0xFE31, 0x2014}, // vertical em dash
    {0xFE32, 0x2013}, // vertical en dash
    {0xFE58, 0x2014}, // small em dash
    {0xFE63, '-'},    // small hyphen-minus
    {0xFF0D, '-'},    // fullwidth hyphen-minus
    {0x2E5D, '-'},    // oblique hyphen
}};

template <std::size_t N>
char16_t lookUp(const std::array<std::pair<char16_t, char16_t>, N> &table, char16_t wanted)
{
    const auto it =
        std::find_if(table.begin(), table.end(), [wanted](const auto &pair) { return pair.first == wanted; });
    return it == table.end() ? char16_t(0) : it->second;
}

constexpr char16_t NoBreakSpace = 0x00A0;
constexpr char16_t SoftHyphen = 0x00AD;

// Characters that show nothing and only steer a line break or a joining: the zero-width
// space, non-joiner and joiner, the word joiner and the zero-width no-break space (a byte
// order mark inside a text).
bool isInvisible(char16_t u)
{
    return u == SoftHyphen || (u >= 0x200B && u <= 0x200D) || u == 0x2060 || u == 0xFEFF;
}

// The code page holds both, but a word typed on a keyboard holds neither.
bool foldedThoughHeld(QChar ch)
{
    return ch.unicode() == NoBreakSpace || ch.unicode() == SoftHyphen;
}

// The one character the code page holds for `base` followed by `mark` (е and U+0308 is ё),
// or nothing.
QChar composed(QChar base, QChar mark)
{
    const QString pair = QString(base).append(mark).normalized(QString::NormalizationForm_C);
    if (pair.size() == 1 && Cp1251Text::canEncode(pair.at(0)))
        return pair.at(0);
    return QChar();
}
} // namespace

// Appends the compatibility form `form` (ﬁ, Ａ, ①) as NFKC writes it out, and what that gives
// folded in turn (ǆ is dž, which is dz), when the code page holds all of that; otherwise
// appends nothing and returns false, so that the form stays one character for the caller to
// refuse or replace (½ would be 1⁄2, whose fraction slash the code page lacks). NFKC gives
// what is already in that form back as it is, so this goes no deeper than once.
bool StorableText::writeOut(const QString &form, QString &out, Counts &found)
{
    const QString written = form.normalized(QString::NormalizationForm_KC);
    if (written == form)
        return false;
    Counts inner;
    const QString folded = fold(written, &inner);
    if (!Cp1251Text::canEncode(folded))
        return false;
    out.append(folded);
    found += inner;
    ++found.formsWritten;
    return true;
}

QString StorableText::lowerStressCapitals(const QString &text, Counts *counts)
{
    static const QString vowels = QStringLiteral("АЕЁИОУЫЭЮЯ");
    const auto isRussianLetter = [](QChar c) { return c.unicode() >= 0x0400 && c.unicode() <= 0x04FF && c.isLetter(); };
    QString out = text;
    int lowered = 0;
    for (qsizetype at = 0; at < out.size();) {
        if (!isRussianLetter(out.at(at))) {
            ++at;
            continue;
        }
        qsizetype end = at;
        bool lowerCase = false;
        for (; end < out.size() && isRussianLetter(out.at(end)); ++end)
            lowerCase = lowerCase || out.at(end).isLower();
        // Every capital vowel after the first letter of a word in small letters marks a stress
        // (трЁхкОмнатный, ЛОндон); the first letter's capital is the word's own.
        if (lowerCase) {
            for (qsizetype i = at + 1; i < end; ++i) {
                if (vowels.contains(out.at(i))) {
                    out[i] = out.at(i).toLower();
                    ++lowered;
                }
            }
        }
        at = end;
    }
    if (counts)
        counts->marksDropped += lowered;
    return lowered > 0 ? out : text;
}

StorableText::Counts &StorableText::Counts::operator+=(const Counts &other)
{
    marksDropped += other.marksDropped;
    lettersFolded += other.lettersFolded;
    dashesReplaced += other.dashesReplaced;
    spacesMade += other.spacesMade;
    invisiblesDropped += other.invisiblesDropped;
    formsWritten += other.formsWritten;
    return *this;
}

QString StorableText::fold(const QString &text, Counts *counts, Untypeable untypeable)
{
    const bool keepHeld = untypeable == Untypeable::Kept;
    if (Cp1251Text::canEncode(text) && (keepHeld || std::none_of(text.begin(), text.end(), foldedThoughHeld)))
        return text;
    Counts found;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (keepHeld && foldedThoughHeld(ch)) {
            out.append(ch);
            continue;
        }
        if (isInvisible(ch.unicode())) {
            ++found.invisiblesDropped;
            continue;
        }
        if (ch.category() == QChar::Separator_Space && ch != u' ') {
            out.append(u' ');
            ++found.spacesMade;
            continue;
        }
        if (Cp1251Text::canEncode(ch)) {
            out.append(ch);
            continue;
        }
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            // Mathematical and other letters outside the BMP have compatibility forms too.
            const QString pair = text.sliced(i++, 2);
            if (!writeOut(pair, out, found))
                out.append(pair);
            continue;
        }
        if (isCombiningMark(ch)) {
            const QChar letter = out.isEmpty() ? QChar() : composed(out.back(), ch);
            if (!letter.isNull()) {
                out.back() = letter;
            } else {
                ++found.marksDropped;
            }
            continue;
        }
        if (const char16_t dash = lookUp(Dashes, ch.unicode())) {
            out.append(QChar(dash));
            ++found.dashesReplaced;
            continue;
        }
        if (const char16_t base = lookUp(StrokeLetters, ch.unicode())) {
            out.append(QChar(base));
            ++found.lettersFolded;
            continue;
        }
        // NFKC leaves the sharp s as it is: German writes it out as ss.
        if (ch.unicode() == 0x00DF || ch.unicode() == 0x1E9E) {
            out.append(ch.unicode() == 0x00DF ? QLatin1String("ss") : QLatin1String("SS"));
            ++found.formsWritten;
            continue;
        }
        // A precomposed letter: a Latin one loses its diacritics; any other keeps its base
        // only where what it loses is a stress mark (Cyrillic ѐ, ѝ).
        const QString parts = QString(ch).normalized(QString::NormalizationForm_D);
        const bool allMarks =
            parts.size() > 1 && std::all_of(parts.begin() + 1, parts.end(), [](QChar c) { return isCombiningMark(c); });
        if (allMarks && isAsciiLetter(parts.at(0))) {
            out.append(parts.at(0));
            ++found.lettersFolded;
            continue;
        }
        if (allMarks && Cp1251Text::canEncode(parts.at(0))
            && std::all_of(parts.begin() + 1, parts.end(), [](QChar c) { return isStressMark(c); })) {
            out.append(parts.at(0));
            found.marksDropped += int(parts.size() - 1);
            continue;
        }
        if (!writeOut(QString(ch), out, found))
            out.append(ch);
    }
    if (counts)
        *counts += found;
    return out;
}
