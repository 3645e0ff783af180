#include "exchange/readerfiles.h"

#include "exchange/exportformat.h"
#include "exchange/readerexport.h"

namespace {
std::string utf8(std::string_view stored)
{
    std::string out;
    Export::appendUtf8(stored, out);
    return out;
}

// A word as an index may hold it: the index's own separators (NUL in StarDict's, tab and line
// breaks in dictd's) become spaces.
std::string indexWord(std::string word)
{
    for (char &c : word) {
        if (c == '\0' || c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    }
    return word;
}
} // namespace

std::vector<std::string> ReaderFiles::starDict(const RecordSource &records, const QString &name)
{
    StarDictExport out;
    records([&](std::string_view word, std::string_view translation) {
        out.add(indexWord(utf8(word)), utf8(translation));
    });
    StarDictExport::Files files = out.finish(name.toStdString());
    return {std::move(files.ifo), std::move(files.idx), std::move(files.dictDz)};
}

std::vector<std::string> ReaderFiles::dictd(const RecordSource &records, const QString &name)
{
    DictdExport out;
    records([&](std::string_view word, std::string_view translation) {
        const std::string text = indexWord(utf8(word));
        // dictd looks a word up in lower case.
        out.add(text, QString::fromStdString(text).toLower().toStdString(), utf8(translation));
    });
    DictdExport::Files files = out.finish(name.toStdString());
    return {std::move(files.index), std::move(files.dictDz)};
}
