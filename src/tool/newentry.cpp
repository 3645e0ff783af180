/*
 * Turns text typed or piped by the user into the Windows-1251 bytes of a record's fields, or
 * throws a Failure that begins with the command's name. Text to be stored is folded, encoded and
 * then measured, because the limits are in bytes. A translation first goes through
 * translationArgument, which may fetch it from standard input, and then through the encoding step.
 * A word to look for is folded and encoded the same way, so that it matches what was stored, but
 * yields nothing instead of failing.
 */
#include "tool/newentry.h"

#include "dict/dictentry.h"
#include "failure/failure.h"
#include "text/charfolding.h"
#include "text/cp1251.h"
#include "text/entrytext.h"
#include "text/utf8input.h"

#include <QByteArray>
#include <QList>

#include <cstdio>
#include <utility>

namespace {
QString refusal(const char *command, const QString &what)
{
    return QLatin1String(command) + QLatin1String(": ") + what;
}

// The bytes of `text`, or a refusal that shows the first character the code page lacks.
std::string encoded(const QString &text, const char *field, const char *command)
{
    // Folding comes first, so a character is refused only if its folded form cannot be stored
    // either.
    const QString folded = CharFolding::fold(text);
    if (std::optional<std::string> bytes = Cp1251::encode(folded))
        return *std::move(bytes);
    // The whole text has failed by now; this walk just finds the character to name.
    for (qsizetype i = 0; i < folded.size(); ++i) {
        // A character beyond U+FFFF takes two units and must be tested whole, or the message would
        // show half of it.
        const bool pair = folded[i].isHighSurrogate() && i + 1 < folded.size() && folded[i + 1].isLowSurrogate();
        const QString character = folded.mid(i, pair ? 2 : 1);
        if (!Cp1251::canEncode(character)) {
            // Padded to at least four digits and never cut: 3B1 becomes 03B1, 1F600 stays as it
            // is.
            const QString code = QString::number(character.toUcs4().value(0), 16).toUpper().rightJustified(4, u'0');
            throw Failure(refusal(command, QStringLiteral("the %1 holds %2 (U+%3), which Windows-1251 cannot store")
                                               .arg(QLatin1String(field), character, code)));
        }
        if (pair)
            ++i;
    }
    // Reached if each character can be encoded alone though the whole could not, so the function
    // returns bytes or throws in every case.
    throw Failure(refusal(command, QStringLiteral("the %1 cannot be stored").arg(QLatin1String(field))));
}

// Every line break, CR LF, a lone LF or a lone CR, as the file stores one: CR LF.
QString withStoredLineBreaks(QString text)
{
    // Going through plain line feeds keeps an existing CR LF intact; replacing LF directly would
    // make it CR CR LF.
    return EntryText::withLineFeeds(std::move(text)).replace(QLatin1String("\n"), QLatin1String("\r\n"));
}
} // namespace

std::string NewEntry::word(const QString &text, const char *command)
{
    // Must come before front(), which needs a character.
    if (text.isEmpty())
        throw Failure(refusal(command, QStringLiteral("the word is empty")));
    if (text.front() == u' ')
        throw Failure(refusal(command, QStringLiteral("the word begins with a space")));
    for (const QChar ch : text) {
        if (EntryText::isControl(ch))
            throw Failure(refusal(command, QStringLiteral("the word holds a control character")));
    }
    std::string bytes = encoded(text, "word", command);
    // A word of exactly WordCapacity bytes is accepted. The size is that of the folded text, which
    // can differ from the length typed.
    if (bytes.size() > DictEntry::WordCapacity)
        throw Failure(refusal(command, QStringLiteral("the word is %1 bytes in Windows-1251, more than %2")
                                           .arg(bytes.size())
                                           .arg(DictEntry::WordCapacity)));
    return bytes;
}

std::string NewEntry::translation(const QString &text, const char *command)
{
    // Line breaks are converted before measuring, so "a", a line feed and "b" count as 4 bytes,
    // not 3. An empty translation is not refused.
    std::string bytes = encoded(withStoredLineBreaks(text), "translation", command);
    if (bytes.size() > DictEntry::TranslationCapacity)
        throw Failure(refusal(command, QStringLiteral("the translation is %1 bytes in Windows-1251 (a line break "
                                                      "takes two), more than %2")
                                           .arg(bytes.size())
                                           .arg(DictEntry::TranslationCapacity)));
    return bytes;
}

QString NewEntry::translationArgument(const QString &argument, const char *command)
{
    if (argument != u"-")
        return argument;
    // Far more than any translation that fits a record, even one of combining marks that
    // folding drops: the rest is not read, so a stream without end cannot fill the memory.
    constexpr qsizetype MostRead = 1 << 20;
    QByteArray bytes;
    char buffer[65536];
    while (const std::size_t read = std::fread(buffer, 1, sizeof buffer, stdin)) {
        bytes.append(buffer, static_cast<qsizetype>(read));
        // Tested after each block, so at most 1048576 + 65536 bytes are held before the refusal;
        // exactly 1048576 still pass.
        if (bytes.size() > MostRead)
            throw Failure(refusal(command, QStringLiteral("standard input holds more than %1 bytes, far more than "
                                                          "a translation of %2")
                                               .arg(MostRead)
                                               .arg(DictEntry::TranslationCapacity)));
    }
    // fread returns 0 at the end and on an error alike; without this test, a failed read would
    // pass for a complete, shorter translation.
    if (std::ferror(stdin))
        throw Failure(refusal(command, QStringLiteral("cannot read standard input")));
    const QByteArrayView text = Utf8Input::withoutBom(bytes);
    // Checked before decoding, because fromUtf8 would silently put U+FFFD in place of bad bytes.
    if (const std::optional<qsizetype> line = Utf8Input::invalidLine(text))
        throw Failure(refusal(command, QStringLiteral("standard input: line %1: not valid UTF-8").arg(*line)));
    QString translation = QString::fromUtf8(text);
    // Drops the one line break that echo or an editor leaves at the end; further ones belong to
    // the translation. CR LF is tested first, or its CR would remain.
    if (translation.endsWith(QLatin1String("\r\n")))
        translation.chop(2);
    else if (translation.endsWith(u'\n') || translation.endsWith(u'\r'))
        translation.chop(1);
    return translation;
}

// Nothing is returned for a word that no record could hold, being unencodable or too long. The
// other checks of word() are left out, so a stored word that begins with a space can still be
// looked for.
std::optional<std::string> NewEntry::wordToFind(const QString &text)
{
    std::optional<std::string> bytes = Cp1251::encode(CharFolding::fold(text));
    if (bytes && bytes->size() > DictEntry::WordCapacity)
        return std::nullopt;
    return bytes;
}
