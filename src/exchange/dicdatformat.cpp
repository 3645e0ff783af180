/*
 * Streams the records of another dictionary file to the caller's sink, run by run, decoding word
 * and translation from CP1251. Damaged records and stray bytes are counted locally and reach the
 * caller's findings only after the whole pass. A DictIoError from opening or reading ends in the
 * same refusal as a file of the wrong shape.
 */
#include "exchange/dicdatformat.h"

#include "dict/dictionary.h"
#include "dict/dictsearch.h"
#include "exchange/inputfile.h"
#include "text/cp1251.h"

#include <utility>

using InputFile::refuse;

void DicDatFormat::read(const QString &path, const ReadOptions &options, const EntrySink &sink)
{
    const Dictionary other(path.toStdString());
    DictFile file;
    InputFindings found;
    std::int64_t total = 0;
    try {
        file = other.openForReading();
        total = file.count();
        found.strayBytes = static_cast<qint64>(file.readStrayBytes().size());
        // A file of zero bytes passes: with no records and no stray bytes, nothing reaches the
        // sink.
        if (total == 0 && found.strayBytes > 0)
            refuse(path, QStringLiteral("%1 bytes, not one whole record of %2 bytes: not a dictionary file")
                             .arg(found.strayBytes)
                             .arg(DictEntry::RecordSize));
        DictSearch::forEachRun(file, [&](std::int64_t first, const DictEntry *run, std::size_t read) {
            for (std::size_t i = 0; i < read; ++i) {
                // A damaged record's texts cannot be told: it is left out, never clamped.
                if (run[i].isDamaged()) {
                    ++found.damaged;
                    // `first` and `i` count from 0, the report from 1: index 2 of a run starting
                    // at 100 is record 103.
                    if (options.report)
                        options.report("skipped as damaged",
                                       QStringLiteral("record %1").arg(first + static_cast<std::int64_t>(i) + 1));
                    continue;
                }
                SourceEntry entry{Cp1251::decode(run[i].word()), Cp1251::decode(run[i].translation())};
                entry.storedRecord = true;
                sink(std::move(entry));
            }
            if (options.progress)
                options.progress(first + static_cast<std::int64_t>(read), total);
        });
    } catch (const DictIoError &failure) {
        refuse(path, QString::fromStdString(failure.message()));
    }
    // The share is known only after the pass, so the sink has already been given the undamaged
    // entries. Exactly half is accepted: 2 of 4 gives 4 > 4, false, while 3 of 5 gives 6 > 5.
    if (found.damaged * 2 > total)
        refuse(path, QStringLiteral("%1 of its %2 records are damaged (length bytes above %3 or %4): not a dictionary "
                                    "file")
                         .arg(found.damaged)
                         .arg(total)
                         .arg(DictEntry::WordCapacity)
                         .arg(DictEntry::TranslationCapacity));
    if (options.findings) {
        options.findings->damaged += found.damaged;
        options.findings->strayBytes += found.strayBytes;
    }
}
