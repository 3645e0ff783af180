/*
 * Keeps the formats in one constant table, which the lookups and help texts walk from the top,
 * leaving out rows that do not serve the wanted use. Callers get pointers into that table, so they
 * stay valid for the whole run and are never freed. The file lists of a format are space-separated
 * strings in its row, split anew at each call.
 */
#include "exchange/formats.h"

#include "exchange/ankiformat.h"
#include "exchange/csvformat.h"
#include "exchange/dicdatformat.h"
#include "exchange/dictdformat.h"
#include "exchange/jsonformat.h"
#include "exchange/stardictformat.h"
#include "exchange/tsvformat.h"
#include "text/showntext.h"

#include <QFileInfo>

#include <utility>

namespace {
// name, suffixes, description, reader, writer, what the progress counts, the files read beside,
// whether it is read from standard input too, the files an export writes and their writer,
// whether the export writes articles
constexpr Format Table[] = {
    {"tsv", "tsv txt", "word TAB translation, with \\t \\n \\r \\0 \\\\ escapes", TsvFormat::readFile,
     &TsvFormat::Writer, "lines", "", true, "", nullptr},
    {"csv", "csv", "RFC 4180, two fields a record, no header", CsvFormat::readFile, &CsvFormat::Writer, "lines", "",
     true, "", nullptr},
    {"json", "json", "an array of {\"word\", \"translation\"} objects", JsonFormat::readFile, &JsonFormat::Writer,
     "lines", "", true, "", nullptr},
    {"anki", "", "a text file for Anki's importer", nullptr, &AnkiFormat::Writer, "", "", false, "", nullptr, true},
    {"dictd", "index", "a dictd database: its .index, with its .dict or .dict.dz", DictdFormat::read, nullptr,
     "entries", "dict dict.dz", false, "index dict.dz", DictdFormat::writeFiles, true},
    {"stardict", "ifo", "a StarDict dictionary: its .ifo, with its .idx and .dict or .dict.dz", StarDictFormat::read,
     nullptr, "entries", "idx idx.gz dict dict.dz", false, "ifo idx dict.dz", StarDictFormat::writeFiles, true},
    {"dicdat", "dat", "another Dic.dat", DicDatFormat::read, nullptr, "entries", "", false, "", nullptr},
};

// A format can be exported through either kind of writer: dictd has no record writer but has
// writeFiles, so it serves both uses. The anki row has no reader and dicdat no writer, so each
// serves one.
bool serves(const Format &format, Formats::Use use)
{
    return use == Formats::Use::Import ? format.read != nullptr
                                       : (format.write != nullptr || format.writeFiles != nullptr);
}
} // namespace

QStringList Format::suffixList() const
{
    // Skipping empty parts gives anki's empty string an empty list, not a list with one empty
    // suffix.
    return QString::fromLatin1(suffixes).split(u' ', Qt::SkipEmptyParts);
}

QStringList Format::filesRead(const QString &path) const
{
    // The readers find the files beside by the named one's own suffix, as it is written.
    QString base = path;
    // For dictd, "a.index" is cut to "a", which gives a.index, a.dict and a.dict.dz. If no suffix
    // matches, the whole path stays as the base. Whether the files exist is not looked at.
    for (const QString &suffix : suffixList()) {
        if (path.endsWith(u'.' + suffix)) {
            base.chop(suffix.size() + 1);
            break;
        }
    }
    QStringList files{path};
    for (const QString &beside : QString::fromLatin1(besides).split(u' ', Qt::SkipEmptyParts))
        files.append(base + u'.' + beside);
    return files;
}

// The name must match exactly, case included.
const Format *Formats::named(QStringView name, Use use)
{
    for (const Format &format : Table) {
        if (name == QLatin1String(format.name) && serves(format, use))
            return &format;
    }
    return nullptr;
}

const Format *Formats::ofFile(const QString &path)
{
    // Only what follows the last dot counts, in lower case, so "DIC.DAT" finds dicdat. A suffix
    // listed in two rows would go to the earlier one.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix.isEmpty())
        return nullptr;
    for (const Format &format : Table) {
        if (serves(format, Use::Import) && format.suffixList().contains(suffix))
            return &format;
    }
    return nullptr;
}

QString Formats::names(Use use)
{
    QStringList list;
    for (const Format &format : Table) {
        if (serves(format, use))
            list.append(QLatin1String(format.name));
    }
    return ShownText::eitherOf(std::move(list));
}

QString Formats::described(Use use)
{
    QStringList lines;
    for (const Format &format : Table) {
        if (!serves(format, use))
            continue;
        QString name = QLatin1String(format.name);
        if (use == Use::Import) {
            const QStringList suffixes = format.suffixList();
            if (!suffixes.isEmpty())
                name += QLatin1String(" (.") + suffixes.join(QLatin1String(", .")) + u')';
        }
        // The negative width pads the name on the right to 18 characters, so that the descriptions
        // line up.
        lines.append(QStringLiteral("  %1  %2").arg(name, -18).arg(QLatin1String(format.description)));
    }
    return lines.join(u'\n');
}
