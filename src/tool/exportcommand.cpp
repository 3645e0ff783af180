// export: every record in file order, in one of the formats of the table, to standard output
// or whole to a file; for the formats other readers show entries of (StarDict, dictd, Anki),
// every article, a record and its parts joined (Articles). With --not-in, only the articles
// that the import of the files named would not have written. A file is written beside its
// old version and renamed over it (FileReplacement), so any failure leaves the old one byte
// for byte and no new file behind; the dictionary being exported is never the file written,
// by whatever name it is given.

#include "dict/dictionary.h"
#include "dict/dictsearch.h"
#include "exchange/articleparts.h"
#include "exchange/formats.h"
#include "exchange/importer.h"
#include "exchange/outputfile.h"
#include "exchange/storedtext.h"
#include "textcore/articles.h"
#include "tool/commands.h"
#include "tool/invocation.h"
#include "tool/tooloutput.h"
#include "toolcore/filefailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

namespace {
const QString FormatOption = QStringLiteral("format");
const QString OutputOption = QStringLiteral("output");
const QString ForceOption = QStringLiteral("force");
const QString NoteTypeOption = QStringLiteral("note-type");
const QString DeckOption = QStringLiteral("deck");
const QString TagOption = QStringLiteral("tag");
const QString NotInOption = QStringLiteral("not-in");

// A name for Anki's file headers: one line of them.
std::string headerName(const Invocation &invocation, const QString &option)
{
    const QString name = invocation.value(option);
    if (name.trimmed().isEmpty()
        || std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        throw Failure(QStringLiteral("export: --%1 takes a name of one line, not '%2'").arg(option, name));
    return name.toStdString();
}

// Anki's tags, one a --tag: each a word of its own on the line of tags, which spaces part.
std::string tags(const Invocation &invocation)
{
    std::string out;
    for (const QString &tag : invocation.values(TagOption)) {
        if (tag.isEmpty() || std::any_of(tag.cbegin(), tag.cend(), [](QChar c) {
                return c.isSpace() || c.category() == QChar::Other_Control;
            }))
            throw Failure(QStringLiteral("export: --tag takes a tag without spaces, not '%1'").arg(tag));
        if (!out.empty())
            out += ' ';
        out += tag.toStdString();
    }
    return out;
}

// The articles the import of some files would write into an empty dictionary, each as its
// word and records: an article of the dictionary the same in both came from them.
class ImportedArticles
{
public:
    explicit ImportedArticles(const QStringList &sources)
    {
        for (const QString &source : sources)
            take(source);
    }
    bool holds(const Articles::Article &article) const { return m_keys.contains(key(article)); }

private:
    static std::string key(const Articles::Article &article)
    {
        std::string out;
        for (const auto &[word, translation] : article.records)
            out.append(word).append(1, '\0').append(translation).append(1, '\0');
        return out;
    }

    void take(const QString &source)
    {
        const Format *format = Formats::ofFile(source);
        if (!format)
            throw Failure(QStringLiteral("export: --not-in: cannot tell the format of %1 from its name").arg(source));
        // The import as it runs by default, into an empty dictionary; its spool in the
        // temporary folder.
        Importer importer(DuplicatePolicy::Skip, false, QDir::tempPath());
        ReadOptions options;
        options.findings = importer.inputFindings();
        format->read(source, options, [&importer](SourceEntry &&entry) { importer.take(std::move(entry)); });
        const DictRewrite content = importer.merge(nullptr);
        Articles::Collector articles([this](const Articles::Article &article) { m_keys.insert(key(article)); });
        content.streamed([&](const DictEntry *records, std::size_t count) {
            for (std::size_t i = 0; i < count; ++i)
                articles.add(records[i].word(), records[i].translation());
        });
        articles.finish();
    }

    std::unordered_set<std::string> m_keys;
};

// What the export writes of the records it is handed, in file order, to `visit`: every
// record, or for a format that writes articles, every article whole; without the articles
// `leftOut` holds.
class EntryWriter
{
public:
    EntryWriter(const Format &format, const ImportedArticles *leftOut, RecordVisitor visit)
        : m_byArticle(format.byArticle)
        , m_leftOut(leftOut)
        , m_visit(std::move(visit))
        , m_articles([this](const Articles::Article &article) { take(article); })
    {
    }
    void add(const DictEntry &entry)
    {
        if (!m_byArticle && !m_leftOut)
            m_visit(entry.word(), entry.translation());
        else
            m_articles.add(entry.word(), entry.translation());
    }
    // After the last record.
    void finish() { m_articles.finish(); }

private:
    void take(const Articles::Article &article)
    {
        if (m_leftOut && m_leftOut->holds(article))
            return;
        if (m_byArticle) {
            if (article.records.size() == 1) {
                m_visit(article.word, article.records.front().second);
                return;
            }
            // Joined as the import cut it, so that the import of the export cuts it so again.
            std::vector<std::string_view> pieces;
            for (const auto &record : article.records)
                pieces.push_back(record.second);
            m_visit(article.word, StoredText::joined(pieces, Articles::separatorBefore));
            return;
        }
        for (const auto &[word, translation] : article.records)
            m_visit(word, translation);
    }

    bool m_byArticle;
    const ImportedArticles *m_leftOut;
    RecordVisitor m_visit;
    Articles::Collector m_articles;
};

// By device and inode: a symbolic link, a hard link or another path to the dictionary would
// otherwise replace it with its own export.
void refuseDictionary(const Dictionary &dictionary, const DictFile &file, const QString &outputName)
{
    const std::string output = QFile::encodeName(outputName).toStdString();
    if (file.isAt(output))
        throw Failure(QStringLiteral("export: %1 is the dictionary being exported, %2; choose another file")
                          .arg(outputName, QString::fromStdString(dictionary.path())));
}

// What an export left out of a damaged file: records whose length bytes are above their
// fields' capacity, whose texts cannot be told, and the bytes of a torn last record.
struct LeftOut
{
    std::int64_t damaged = 0;
    std::size_t strayBytes = 0;
};

// Hands `visit` each record of `file` that is not damaged, in file order, and counts what it
// leaves out; `afterRun` follows each run of records.
template <typename Visit, typename AfterRun>
LeftOut eachSoundRecord(DictFile &file, Visit &&visit, AfterRun &&afterRun)
{
    LeftOut left;
    left.strayBytes = file.readStrayBytes().size();
    DictSearch::forEachRun(file, [&](std::int64_t, const DictEntry *run, std::size_t read) {
        for (std::size_t i = 0; i < read; ++i) {
            if (run[i].isDamaged())
                ++left.damaged;
            else
                visit(run[i]);
        }
        afterRun();
    });
    file.close();
    return left;
}

// Tells what was left out, once the rest is written; exit 1, as check's findings, when
// anything was.
ExitCode toldLeftOut(const Dictionary &dictionary, const LeftOut &left)
{
    const QString path = QString::fromStdString(dictionary.path());
    if (left.damaged > 0)
        ToolOutput::tell(QStringLiteral("export: %1: %2 damaged (length bytes above %3 or %4), left out")
                             .arg(path, left.damaged == 1 ? QStringLiteral("1 record")
                                                          : QStringLiteral("%1 records").arg(left.damaged))
                             .arg(DictEntry::WordCapacity)
                             .arg(DictEntry::TranslationCapacity));
    if (left.strayBytes > 0)
        ToolOutput::tell(QStringLiteral("export: %1: a torn last record of %2, left out")
                             .arg(path, left.strayBytes == 1 ? QStringLiteral("1 byte")
                                                             : QStringLiteral("%1 bytes").arg(left.strayBytes)));
    return left.damaged > 0 || left.strayBytes > 0 ? ExitCode::NotDone : ExitCode::Success;
}

// A format for other readers is several files, named after the one -o names: NAME.ifo gives
// NAME.idx and NAME.dict.dz beside it.
QStringList fileSetNames(const Format &format, const QString &outputName)
{
    const QStringList suffixes = QString::fromLatin1(format.fileSet).split(u' ');
    const QString named = u'.' + suffixes.front();
    const QString base = outputName.chopped(std::min(outputName.size(), named.size()));
    if (!outputName.endsWith(named) || base.isEmpty() || base.endsWith(u'/'))
        throw Failure(QStringLiteral("export: the %1 format writes several files: name the first with -o NAME%2")
                          .arg(QLatin1String(format.name), named));
    QStringList names;
    for (const QString &suffix : suffixes)
        names.append(base + u'.' + suffix);
    return names;
}

// The files are written whole or not at all, each beside its old version, and put in place
// with the one -o names last, so that a reader that finds it finds the others.
LeftOut exportFileSet(const Format &format, const Dictionary &dictionary, DictFile &file, const QStringList &names,
                      bool force, const ImportedArticles *leftOut)
{
    for (const QString &name : names)
        refuseDictionary(dictionary, file, name);
    LeftOut left;
    const std::vector<std::string> contents = format.writeFiles(
        [&](const RecordVisitor &visit) {
            EntryWriter entries(format, leftOut, visit);
            left = eachSoundRecord(
                file, [&](const DictEntry &entry) { entries.add(entry); }, [] {});
            entries.finish();
        },
        QFileInfo(names.front()).completeBaseName());

    std::vector<std::unique_ptr<OutputFile>> targets;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const std::string &content = contents[static_cast<std::size_t>(i)];
        targets.push_back(std::make_unique<OutputFile>(names[i], force));
        targets.back()->write(content.data(), content.size());
    }
    for (std::size_t i = targets.size(); i-- > 0;)
        targets[i]->commit();
    return left;
}

ExitCode run(const Invocation &invocation)
{
    const Format *format = Formats::named(invocation.value(FormatOption), Formats::Use::Export);
    if (!format)
        throw Failure(QStringLiteral("export: unknown format '%1' (%2)")
                          .arg(invocation.value(FormatOption), Formats::names(Formats::Use::Export)));
    const QString outputName = invocation.value(OutputOption);
    if (invocation.isSet(OutputOption) && outputName.isEmpty())
        throw Failure(QStringLiteral("export: the output file name is empty"));
    const QStringList fileSet = format->writeFiles ? fileSetNames(*format, outputName) : QStringList();
    const ExportOptions options{headerName(invocation, NoteTypeOption), headerName(invocation, DeckOption),
                                tags(invocation)};
    const Dictionary dictionary = invocation.dictionary(false);
    // Read before the dictionary is opened: the export then shows the file as it is at its end.
    std::optional<ImportedArticles> leftOut;
    if (invocation.isSet(NotInOption))
        leftOut.emplace(invocation.values(NotInOption));

    DictFile file = dictionary.openForReading();
    if (format->writeFiles)
        return toldLeftOut(dictionary, exportFileSet(*format, dictionary, file, fileSet, invocation.isSet(ForceOption),
                                                     leftOut ? &*leftOut : nullptr));
    const FormatWriter &writer = *format->write;
    std::optional<OutputFile> target;
    // "-", as in other tools, is standard output.
    if (invocation.isSet(OutputOption) && outputName != u'-') {
        refuseDictionary(dictionary, file, outputName);
        target.emplace(outputName, invocation.isSet(ForceOption));
    }
    const auto flush = [&](std::string &chunk) {
        if (target)
            target->write(chunk.data(), chunk.size());
        else if (std::fwrite(chunk.data(), 1, chunk.size(), stdout) != chunk.size())
            throw FileFailure::ofStandardOutput(errno);
        chunk.clear();
    };

    std::string chunk;
    writer.begin(options, chunk);
    bool first = true;
    EntryWriter entries(*format, leftOut ? &*leftOut : nullptr,
                        [&](std::string_view word, std::string_view translation) {
                            writer.record(word, translation, first, chunk);
                            first = false;
                        });
    const LeftOut left = eachSoundRecord(
        file, [&](const DictEntry &entry) { entries.add(entry); },
        [&] {
            if (chunk.size() >= (1 << 20))
                flush(chunk);
        });
    entries.finish();
    writer.end(first, chunk);
    flush(chunk);
    // Standard output is flushed, and a failure there told, after the command, as after
    // every command (Cli::run).
    if (target)
        target->commit();
    return toldLeftOut(dictionary, left);
}
} // namespace

Command Commands::exportRecords()
{
    return {
        .name = "export",
        .summary = "Write every record as tsv, csv, json, an Anki text file, or for StarDict or dictd readers.",
        .syntax = "export",
        .description =
            QStringLiteral("Writes every record of the dictionary in file order to standard output or to a file,\n"
                           "in one of these formats; damaged records and a torn last record are left out and\n"
                           "told, with exit 1:\n")
            + Formats::described(Formats::Use::Export)
            + QStringLiteral("\nanki, stardict and dictd write an entry an article: a word's record and its parts\n"
                             "(go, go (02), ...) joined, as lookup --translation shows them."),
        .options = {{FormatOption, QStringLiteral("%1; tsv by default.").arg(Formats::names(Formats::Use::Export)),
                     QStringLiteral("FORMAT"), QStringLiteral("tsv")},
                    {{QStringLiteral("o"), OutputOption},
                     QStringLiteral("Write to <FILE>, whole or not at all, instead of standard output (-); a pipe or a "
                                    "device, /dev/stdout too, is written into."),
                     QStringLiteral("FILE")},
                    {ForceOption, QStringLiteral("Replace <FILE> when it exists.")},
                    {NoteTypeOption, QStringLiteral("anki: the note type of the cards; Basic by default."),
                     QStringLiteral("TYPE"), QStringLiteral("Basic")},
                    {DeckOption, QStringLiteral("anki: the deck the cards go to; TarloDictionary by default."),
                     QStringLiteral("DECK"), QStringLiteral("TarloDictionary")},
                    {TagOption, QStringLiteral("anki: a tag every card gets; may be given more than once."),
                     QStringLiteral("TAG")},
                    {NotInOption,
                     QStringLiteral("Only the articles that the import of <SOURCE> (any file import reads) would not "
                                    "have written: the user's own words. May be given more than once."),
                     QStringLiteral("SOURCE")}},
        .run = run,
    };
}
