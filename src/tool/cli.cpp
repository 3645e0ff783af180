#include "tool/cli.h"

#include "dict/dictionary.h"
#include "dict/dictsearch.h"
#include "folder/dictionaryfolder.h"
#include "text/cp1251.h"
#include "text/wordorder.h"
#include "tool/exportformat.h"
#include "tool/importer.h"
#include "tool/inputfile.h"
#include "tool/otherdictionaries.h"
#include "tool/progress.h"
#include "tool/textformats.h"
#include "tool/utf8input.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <unordered_map>

namespace {
enum Exit { Success = 0, NothingFound = 1, Failure = 2 };

const char *const Name = "tarlodict";

// A usage error or a failure, told on one line; run() prints it and exits 2.
struct Refusal
{
    QString message;
};

[[noreturn]] void refuse(const QString &message)
{
    throw Refusal{message};
}

void write(FILE *stream, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

void print(const QString &text)
{
    write(stdout, text.toUtf8());
}

void tell(const QString &line)
{
    write(stderr, (QLatin1String(Name) + QLatin1String(": ") + line + u'\n').toUtf8());
}

// A stored word on a line of its own: a control character, which no typed word holds, shows
// as U+FFFD, so that a word never breaks the line it is on.
QString shownWord(std::string_view stored)
{
    QString word = Cp1251::decode(stored);
    for (QChar &c : word) {
        if (c.unicode() < 0x20)
            c = QChar(QChar::ReplacementCharacter);
    }
    return word;
}

// A stored translation with its line breaks (13 10, or either byte alone) as LF.
QString shownTranslation(std::string_view stored)
{
    QString text = Cp1251::decode(stored);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

QString fileFailure(const std::string &path, const DictIoError &failure)
{
    return QStringLiteral("%1: %2").arg(QString::fromStdString(path), QString::fromStdString(failure.message()));
}

// --- The options every command takes, and where they put the dictionary ---

struct Place
{
    QCommandLineOption folder{QStringLiteral("dictionary-folder"),
                              QStringLiteral("Use Dic.dat in <DIR> instead of the current folder."),
                              QStringLiteral("DIR")};
    QCommandLineOption user{QStringLiteral("user-dictionary"),
                            QStringLiteral("Use Dic.dat in the user's data folder, $XDG_DATA_HOME/tarlodictionary "
                                           "(~/.local/share/tarlodictionary by default).")};
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help.")};

    void addTo(QCommandLineParser &parser) const { parser.addOptions({folder, user, help}); }
};

void requireEnterable(const QString &folder)
{
    const QByteArray name = QFile::encodeName(folder);
    int err = 0;
    if (QFileInfo::exists(folder) && !QFileInfo(folder).isDir())
        err = ENOTDIR;
    else if (::access(name.constData(), X_OK) != 0)
        err = errno;
    if (err != 0)
        refuse(QStringLiteral("cannot enter the dictionary folder %1: %2")
                   .arg(folder, QString::fromLocal8Bit(std::strerror(err))));
}

// Says once on stderr that the import waits while another program writes the dictionary.
class TellWaiting : public WriterWait
{
public:
    explicit TellWaiting(const std::string &path)
        : m_path(QString::fromLocal8Bit(path))
    {
    }
    void started() override
    {
        if (!m_told)
            std::fprintf(stderr, "tarlodict: %s: waiting while another program writes it\n", qPrintable(m_path));
        m_told = true;
    }
    void ended() override {}

private:
    QString m_path;
    bool m_told = false;
};

// The dictionary the options name: folder and user from either parser. A command that writes
// makes the user's data folder when it is missing.
Dictionary dictionaryFor(const QStringList &folders, bool user, bool writes)
{
    if (folders.size() > 1)
        refuse(QStringLiteral("--dictionary-folder given more than once"));
    if (!folders.isEmpty() && user)
        refuse(QStringLiteral("--dictionary-folder and --user-dictionary cannot be given together"));
    QString folder;
    if (!folders.isEmpty()) {
        folder = folders.front();
        requireEnterable(folder);
    } else if (user) {
        // The window's user folder, made as the window makes it.
        const std::optional<QByteArray> userFolder = DictionaryFolder::userFolder();
        if (!userFolder)
            refuse(QStringLiteral("cannot find the home folder for the user's dictionary; set HOME or XDG_DATA_HOME"));
        folder = QFile::decodeName(*userFolder);
        if (writes && !QFileInfo::exists(folder)) {
            if (const std::optional<QString> failed = DictionaryFolder::make(*userFolder))
                refuse(*failed);
        }
        if (QFileInfo::exists(folder))
            requireEnterable(folder);
    } else {
        return Dictionary();
    }
    return Dictionary(QFile::encodeName(QDir(folder).filePath(QLatin1String(Dictionary::FileName))).toStdString());
}

// --- Commands ---

struct Command
{
    const char *name;
    const char *summary;
    const char *syntax;
    const char *description;
};

constexpr std::array<Command, 5> Commands = {{
    {"lookup", "List the words that begin with PREFIX, and the translation of PREFIX.", "lookup PREFIX",
     "Lists the words of the dictionary that begin with PREFIX, one a line, in the window's order,\n"
     "and when a word equals PREFIX, a blank line and its translation after them (that of the\n"
     "last such record, as the window shows). Exit 1 when no word begins with PREFIX."},
    {"export", "Write every record as tsv, csv, json or an Anki text file.", "export",
     "Writes every record of the dictionary in file order to standard output or to a file.\n"
     "tsv: word TAB translation, with \\t \\n \\r \\0 \\\\ escapes; csv: RFC 4180, no header;\n"
     "json: an array of {\"word\", \"translation\"} objects; anki: a file for Anki's importer."},
    {"import", "Add the entries of another file to the dictionary.", "import FILE",
     "Adds the entries of FILE to the dictionary, all of them or, on any failure, none. The format\n"
     "is taken from the name unless given: .tsv .txt .csv .json, .index (dictd, with its .dict or\n"
     ".dict.dz), .ifo (StarDict), .dat (another Dic.dat). Prints a summary of what it did."},
    {"check", "Report what is wrong with the dictionary file.", "check",
     "Reports the records, stray bytes after the last record, length bytes above their field's\n"
     "capacity, empty words and words stored more than once, with record numbers from 1.\n"
     "Changes nothing. Exit 1 when there is anything to report."},
    {"help", "Show the help of the tool or of a command.", "help [COMMAND]", "Shows the help of COMMAND."},
}};

const Command *commandNamed(const QString &name)
{
    for (const Command &command : Commands) {
        if (name == QLatin1String(command.name))
            return &command;
    }
    return nullptr;
}

QString toolHelp()
{
    QString text =
        QStringLiteral("Usage: tarlodict [--dictionary-folder DIR | --user-dictionary] COMMAND [options]\n\n"
                       "The command-line companion of TarloDictionary: looks up, exports, imports and checks\n"
                       "the dictionary file Dic.dat, in the current folder unless an option names another.\n\n"
                       "Commands:\n");
    for (const Command &command : Commands)
        text += QStringLiteral("  %1%2\n").arg(QLatin1String(command.name), -9).arg(QLatin1String(command.summary));
    text += QStringLiteral("\nOptions:\n"
                           "  --dictionary-folder DIR  Use Dic.dat in DIR.\n"
                           "  --user-dictionary        Use Dic.dat in $XDG_DATA_HOME/tarlodictionary\n"
                           "                           (~/.local/share/tarlodictionary by default).\n"
                           "  -h, --help               Show this help.\n"
                           "  --version                Show the version.\n\n"
                           "Run 'tarlodict help COMMAND' for a command's options.\n"
                           "Exit status: 0 done, 1 nothing found or findings, 2 a usage error or a failure.\n");
    return text;
}

// A parser for one command, with the options every command takes.
struct CommandLine
{
    QCommandLineParser parser;
    Place place;

    CommandLine(const Command &command, const QList<QCommandLineOption> &options)
    {
        parser.setApplicationDescription(QLatin1String(command.description));
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOptions(options);
        place.addTo(parser);
    }

    QString help(const Command &command) const
    {
        QString text = parser.helpText();
        // Qt's first line names the program and "[options]"; the command's syntax goes there.
        const qsizetype end = text.indexOf(u'\n');
        text.replace(0, end, QStringLiteral("Usage: tarlodict %1 [options]").arg(QLatin1String(command.syntax)));
        return text;
    }

    // Parses the command's arguments; true when it is to show its help and stop.
    bool parse(const Command &command, const QStringList &arguments)
    {
        if (!parser.parse(arguments))
            refuse(parser.errorText());
        if (parser.isSet(place.help)) {
            print(help(command));
            return true;
        }
        return false;
    }

    Dictionary dictionary(const QStringList &globalFolders, bool globalUser, bool writes) const
    {
        return dictionaryFor(globalFolders + parser.values(place.folder), globalUser || parser.isSet(place.user),
                             writes);
    }
};

struct Global
{
    QStringList folders;
    bool user = false;
};

// Collects a look-up's finds as the window does: every word that begins with the prefix, and
// the translation of the last record whose word equals it.
class Finds : public LookupSink
{
public:
    void exactMatch(const DictEntry &entry) override { translation = std::string(entry.translation()); }
    void matched(std::string_view word) override { words.emplace_back(word); }

    std::vector<std::string> words;
    std::optional<std::string> translation;
};

int lookup(const Command &command, const QStringList &arguments, const Global &global)
{
    const QCommandLineOption translationOnly(
        QStringLiteral("translation"), QStringLiteral("Print only the translation of <WORD>; exit 1 when it has none."),
        QStringLiteral("WORD"));
    CommandLine line(command, {translationOnly});
    line.parser.addPositionalArgument(QStringLiteral("PREFIX"), QStringLiteral("The beginning of the words to list."));
    if (line.parse(command, arguments))
        return Success;
    const QStringList positional = line.parser.positionalArguments();
    const bool onlyTranslation = line.parser.isSet(translationOnly);
    if (onlyTranslation && !positional.isEmpty())
        refuse(QStringLiteral("lookup: give either PREFIX or --translation WORD"));
    if (!onlyTranslation && positional.isEmpty())
        refuse(QStringLiteral("lookup: missing PREFIX"));
    if (positional.size() > 1)
        refuse(QStringLiteral("lookup: one PREFIX only (quote a prefix that holds spaces)"));
    const QString prefix = onlyTranslation ? line.parser.value(translationOnly) : positional.front();
    if (prefix.isEmpty())
        refuse(QStringLiteral("lookup: the prefix is empty"));
    const Dictionary dictionary = line.dictionary(global.folders, global.user, false);

    const std::optional<std::string> stored = Cp1251::encode(prefix);
    if (!stored) {
        tell(QStringLiteral("\"%1\" holds a character the dictionary cannot store: nothing found").arg(prefix));
        return NothingFound;
    }
    Finds finds;
    try {
        DictFile file = dictionary.openForReading();
        dictionary.lookUp(file, *stored, finds);
        file.close();
    } catch (const DictIoError &failure) {
        refuse(fileFailure(dictionary.path(), failure));
    }

    const bool hasTranslation = finds.translation && !finds.translation->empty();
    if (onlyTranslation) {
        if (!hasTranslation)
            return NothingFound;
        print(shownTranslation(*finds.translation) + u'\n');
        return Success;
    }
    if (finds.words.empty())
        return NothingFound;
    // Stable, as equal words are byte for byte the same and so keep the file's order.
    std::stable_sort(finds.words.begin(), finds.words.end(), WordOrder::lessThan);
    QString out;
    for (const std::string &word : finds.words)
        out += shownWord(word) + u'\n';
    if (hasTranslation)
        out += u'\n' + shownTranslation(*finds.translation) + u'\n';
    print(out);
    return Success;
}

int exportRecords(const Command &command, const QStringList &arguments, const Global &global)
{
    const QCommandLineOption format(QStringLiteral("format"), QStringLiteral("tsv (the default), csv, json or anki."),
                                    QStringLiteral("FORMAT"), QStringLiteral("tsv"));
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("Write to <FILE>, whole or not at all, instead of standard output."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption force(QStringLiteral("force"), QStringLiteral("Replace <FILE> when it exists."));
    CommandLine line(command, {format, output, force});
    if (line.parse(command, arguments))
        return Success;
    if (!line.parser.positionalArguments().isEmpty())
        refuse(QStringLiteral("export: unexpected argument '%1'").arg(line.parser.positionalArguments().front()));
    const std::optional<ExportFormat> chosen = Export::formatNamed(line.parser.value(format));
    if (!chosen)
        refuse(QStringLiteral("export: unknown format '%1' (tsv, csv, json or anki)").arg(line.parser.value(format)));
    const Dictionary dictionary = line.dictionary(global.folders, global.user, false);

    std::optional<QSaveFile> target;
    const QString outputName = line.parser.value(output);
    if (line.parser.isSet(output)) {
        if (outputName.isEmpty())
            refuse(QStringLiteral("export: the output file name is empty"));
        if (QFileInfo::exists(outputName) && !line.parser.isSet(force))
            refuse(QStringLiteral("%1: exists already; add --force to replace it").arg(outputName));
        target.emplace(outputName);
        if (!target->open(QIODevice::WriteOnly))
            refuse(QStringLiteral("%1: %2").arg(outputName, target->errorString()));
    }
    const auto flush = [&](std::string &chunk) {
        if (target) {
            if (target->write(chunk.data(), static_cast<qint64>(chunk.size())) != static_cast<qint64>(chunk.size()))
                refuse(QStringLiteral("%1: %2").arg(outputName, target->errorString()));
        } else {
            std::fwrite(chunk.data(), 1, chunk.size(), stdout);
        }
        chunk.clear();
    };

    std::string chunk;
    Export::begin(*chosen, chunk);
    bool first = true;
    try {
        DictFile file = dictionary.openForReading();
        std::array<DictEntry, DictSearch::RunLength> run;
        while (!file.atEnd()) {
            const std::size_t read = file.readEntries(run.data(), run.size());
            for (std::size_t i = 0; i < read; ++i) {
                Export::record(*chosen, run[i].word(), run[i].translation(), first, chunk);
                first = false;
            }
            if (chunk.size() >= (1 << 20))
                flush(chunk);
        }
        file.close();
    } catch (const DictIoError &failure) {
        refuse(fileFailure(dictionary.path(), failure));
    }
    Export::end(*chosen, first, chunk);
    flush(chunk);
    if (target && !target->commit())
        refuse(QStringLiteral("%1: %2").arg(outputName, target->errorString()));
    if (!target && (std::fflush(stdout) != 0 || std::ferror(stdout)))
        refuse(QStringLiteral("standard output: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    return Success;
}

enum class ImportFormat { Tsv, Csv, Json, Dictd, StarDict, DicDat };

std::optional<ImportFormat> importFormatNamed(const QString &name)
{
    static const std::pair<const char *, ImportFormat> names[] = {
        {"tsv", ImportFormat::Tsv},     {"csv", ImportFormat::Csv},           {"json", ImportFormat::Json},
        {"dictd", ImportFormat::Dictd}, {"stardict", ImportFormat::StarDict}, {"dicdat", ImportFormat::DicDat}};
    for (const auto &[known, format] : names) {
        if (name == QLatin1String(known))
            return format;
    }
    return std::nullopt;
}

std::optional<ImportFormat> importFormatOfFile(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"tsv" || suffix == u"txt")
        return ImportFormat::Tsv;
    if (suffix == u"csv")
        return ImportFormat::Csv;
    if (suffix == u"json")
        return ImportFormat::Json;
    if (suffix == u"index")
        return ImportFormat::Dictd;
    if (suffix == u"ifo")
        return ImportFormat::StarDict;
    if (suffix == u"dat")
        return ImportFormat::DicDat;
    return std::nullopt;
}

int importEntries(const Command &command, const QStringList &arguments, const Global &global)
{
    const QCommandLineOption format(QStringLiteral("format"),
                                    QStringLiteral("tsv, csv, json, dictd, stardict or dicdat; by default taken from "
                                                   "the file's name."),
                                    QStringLiteral("FORMAT"));
    const QCommandLineOption duplicates(QStringLiteral("duplicates"),
                                        QStringLiteral("What to do with a word the dictionary has, or the input had "
                                                       "before: skip (the default), replace its translation, or add it "
                                                       "again."),
                                        QStringLiteral("POLICY"), QStringLiteral("skip"));
    const QCommandLineOption dryRun(QStringLiteral("dry-run"), QStringLiteral("Print the summary and write nothing."));
    const QCommandLineOption keepTranscriptions(QStringLiteral("keep-transcriptions"),
                                                QStringLiteral("Keep a phonetic transcription that begins a dictd or "
                                                               "StarDict definition, though Windows-1251 cannot hold "
                                                               "its characters."));
    const QCommandLineOption replaceUnencodable(QStringLiteral("replace-unencodable"),
                                                QStringLiteral("Store each character Windows-1251 cannot hold as ?, "
                                                               "instead of skipping its entry."));
    CommandLine line(command, {format, duplicates, dryRun, keepTranscriptions, replaceUnencodable});
    line.parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The file to import."));
    if (line.parse(command, arguments))
        return Success;
    const QStringList positional = line.parser.positionalArguments();
    if (positional.isEmpty())
        refuse(QStringLiteral("import: missing FILE"));
    if (positional.size() > 1)
        refuse(QStringLiteral("import: one FILE only"));
    const QString input = positional.front();

    std::optional<ImportFormat> chosen;
    if (line.parser.isSet(format)) {
        chosen = importFormatNamed(line.parser.value(format));
        if (!chosen)
            refuse(QStringLiteral("import: unknown format '%1' (tsv, csv, json, dictd, stardict or dicdat)")
                       .arg(line.parser.value(format)));
    } else {
        chosen = importFormatOfFile(input);
        if (!chosen)
            refuse(QStringLiteral("import: cannot tell the format of %1 from its name; give --format").arg(input));
    }
    DuplicatePolicy policy;
    const QString policyName = line.parser.value(duplicates);
    if (policyName == u"skip")
        policy = DuplicatePolicy::Skip;
    else if (policyName == u"replace")
        policy = DuplicatePolicy::Replace;
    else if (policyName == u"add")
        policy = DuplicatePolicy::Add;
    else
        refuse(QStringLiteral("import: unknown duplicates policy '%1' (skip, replace or add)").arg(policyName));
    const bool dry = line.parser.isSet(dryRun);
    Dictionary dictionary = line.dictionary(global.folders, global.user, !dry);
    TellWaiting waiting(dictionary.path());
    dictionary.setWriterWait(&waiting);

    Importer importer(policy, line.parser.isSet(replaceUnencodable));
    {
        const bool textual =
            *chosen == ImportFormat::Tsv || *chosen == ImportFormat::Csv || *chosen == ImportFormat::Json;
        Progress progress(textual ? QStringLiteral("lines") : QStringLiteral("entries"));
        ReadOptions options;
        options.keepTranscriptions = line.parser.isSet(keepTranscriptions);
        options.progress = [&progress](qint64 done, qint64 total) { progress.report(done, total); };
        const EntrySink sink = [&importer](SourceEntry &&entry) { importer.take(std::move(entry)); };
        try {
            switch (*chosen) {
            case ImportFormat::Tsv:
                TextFormats::readTsv(InputFile::readUtf8(input), input, options, sink);
                break;
            case ImportFormat::Csv:
                TextFormats::readCsv(InputFile::readUtf8(input), input, options, sink);
                break;
            case ImportFormat::Json:
                TextFormats::readJson(InputFile::readUtf8(input), input, options, sink);
                break;
            case ImportFormat::Dictd:
                OtherDictionaries::readDictd(input, options, sink);
                break;
            case ImportFormat::StarDict:
                OtherDictionaries::readStarDict(input, options, sink);
                break;
            case ImportFormat::DicDat:
                OtherDictionaries::readDicDat(input, options, sink);
                break;
            }
        } catch (const InputError &failure) {
            progress.finish();
            refuse(failure.message());
        }
    }

    bool written = false;
    try {
        written = dictionary.rewrite([&](DictFile *current) -> std::optional<DictRewrite> {
            DictRewrite content = importer.merge(current);
            if (dry)
                return std::nullopt;
            return content;
        });
    } catch (const DictIoError &failure) {
        refuse(fileFailure(dictionary.path(), failure));
    }
    QString out = importer.summary().text();
    const QString path = QString::fromStdString(dictionary.path());
    if (dry)
        out += QStringLiteral("dry run: %1 not changed\n").arg(path);
    else if (written)
        out += QStringLiteral("written: %1\n").arg(path);
    else
        out += QStringLiteral("nothing to add: %1 not changed\n").arg(path);
    print(out);
    return Success;
}

int check(const Command &command, const QStringList &arguments, const Global &global)
{
    CommandLine line(command, {});
    if (line.parse(command, arguments))
        return Success;
    if (!line.parser.positionalArguments().isEmpty())
        refuse(QStringLiteral("check: unexpected argument '%1'").arg(line.parser.positionalArguments().front()));
    const Dictionary dictionary = line.dictionary(global.folders, global.user, false);

    QString findings;
    std::int64_t records = 0;
    std::size_t stray = 0;
    // Each word with the numbers of its records, in the order words first appear.
    std::unordered_map<std::string, std::size_t> seen;
    std::vector<std::pair<std::string, std::vector<std::int64_t>>> words;
    try {
        DictFile file = dictionary.openForReading();
        records = file.count();
        stray = file.readStrayBytes().size();
        std::array<DictEntry, DictSearch::RunLength> run;
        while (!file.atEnd()) {
            const std::int64_t first = file.position();
            const std::size_t read = file.readEntries(run.data(), run.size());
            for (std::size_t i = 0; i < read; ++i) {
                const DictEntry &entry = run[i];
                const std::int64_t number = first + static_cast<std::int64_t>(i) + 1;
                if (entry.wordLengthByte() > DictEntry::WordCapacity)
                    findings += QStringLiteral("record %1: word length byte %2 is above %3\n")
                                    .arg(number)
                                    .arg(entry.wordLengthByte())
                                    .arg(DictEntry::WordCapacity);
                if (entry.translationLengthByte() > DictEntry::TranslationCapacity)
                    findings += QStringLiteral("record %1: translation length byte %2 is above %3\n")
                                    .arg(number)
                                    .arg(entry.translationLengthByte())
                                    .arg(DictEntry::TranslationCapacity);
                if (entry.word().empty())
                    findings += QStringLiteral("record %1: empty word\n").arg(number);
                const auto [at, isNew] = seen.try_emplace(std::string(entry.word()), words.size());
                if (isNew)
                    words.push_back({std::string(entry.word()), {}});
                words[at->second].second.push_back(number);
            }
        }
        file.close();
    } catch (const DictIoError &failure) {
        refuse(fileFailure(dictionary.path(), failure));
    }
    for (const auto &[word, numbers] : words) {
        if (numbers.size() < 2)
            continue;
        QStringList list;
        for (const std::int64_t number : numbers)
            list.append(QString::number(number));
        findings += QStringLiteral("\"%1\" is stored %2 times: records %3\n")
                        .arg(shownWord(word))
                        .arg(numbers.size())
                        .arg(list.join(QLatin1String(", ")));
    }
    if (stray > 0)
        findings.prepend(QStringLiteral("%1 stray bytes after the last record\n").arg(stray));
    QString out = QStringLiteral("%1: %2 records\n").arg(QString::fromStdString(dictionary.path())).arg(records);
    out += findings.isEmpty() ? QStringLiteral("nothing to report\n") : findings;
    print(out);
    return findings.isEmpty() ? Success : NothingFound;
}

int help(const Command &command, const QStringList &arguments, const Global &global);

int runCommand(const Command &command, const QStringList &arguments, const Global &global)
{
    const QString name = QLatin1String(command.name);
    if (name == u"lookup")
        return lookup(command, arguments, global);
    if (name == u"export")
        return exportRecords(command, arguments, global);
    if (name == u"import")
        return importEntries(command, arguments, global);
    if (name == u"check")
        return check(command, arguments, global);
    return help(command, arguments, global);
}

int help(const Command &command, const QStringList &arguments, const Global &global)
{
    CommandLine line(command, {});
    line.parser.addPositionalArgument(QStringLiteral("COMMAND"), QStringLiteral("The command to show the help of."));
    if (line.parse(command, arguments))
        return Success;
    const QStringList positional = line.parser.positionalArguments();
    if (positional.isEmpty()) {
        print(toolHelp());
        return Success;
    }
    const Command *asked = commandNamed(positional.front());
    if (!asked)
        refuse(QStringLiteral("unknown command '%1'").arg(positional.front()));
    return runCommand(*asked, {QLatin1String(Name), QStringLiteral("--help")}, global);
}

// Arguments as text, refused when one is not valid UTF-8.
QStringList argumentsOf(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        const std::optional<QString> text = Utf8Input::decode(QByteArrayView(argv[i]));
        if (!text)
            refuse(QStringLiteral("argument %1 is not valid UTF-8").arg(i));
        arguments.append(*text);
    }
    return arguments;
}

int runTool(int argc, char **argv)
{
    const QStringList arguments = argumentsOf(argc, argv);
    // The options before the command are the tool's; the first other argument is the command.
    qsizetype at = 1;
    while (at < arguments.size() && arguments[at].startsWith(u'-') && arguments[at] != u"-") {
        if (arguments[at] == u"--")
            break;
        if (arguments[at] == u"--dictionary-folder" || arguments[at] == u"-dictionary-folder")
            ++at;
        ++at;
    }
    at = std::min(at, arguments.size());

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    Place place;
    place.addTo(parser);
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Show the version."));
    parser.addOption(version);
    if (!parser.parse(arguments.first(at)))
        refuse(parser.errorText());
    if (parser.isSet(place.help)) {
        print(toolHelp());
        return Success;
    }
    if (parser.isSet(version)) {
        print(QStringLiteral("tarlodict %1\n").arg(QCoreApplication::applicationVersion()));
        return Success;
    }
    if (at < arguments.size() && arguments[at] == u"--")
        ++at;
    if (at >= arguments.size())
        refuse(QStringLiteral("missing COMMAND (lookup, export, import, check or help); see 'tarlodict --help'"));
    const Command *command = commandNamed(arguments[at]);
    if (!command)
        refuse(QStringLiteral("unknown command '%1'; see 'tarlodict --help'").arg(arguments[at]));

    Global global;
    global.folders = parser.values(place.folder);
    global.user = parser.isSet(place.user);
    return runCommand(*command, QStringList{arguments.front()} + arguments.sliced(at + 1), global);
}
} // namespace

int Cli::run(int argc, char **argv)
{
    try {
        return runTool(argc, argv);
    } catch (const Refusal &refusal) {
        std::fflush(stdout);
        tell(refusal.message);
        return Failure;
    } catch (const DictIoError &failure) {
        tell(QString::fromStdString(failure.message()));
        return Failure;
    } catch (const std::bad_alloc &) {
        tell(QStringLiteral("out of memory"));
        return Failure;
    }
}
