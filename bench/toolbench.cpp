// The dictionary tool's benchmark: an import of a dictd dictionary and of a tsv file of about
// 46,000 entries into an empty folder, and an export of 500,000 records to a tsv file, each
// run as the command runs them (tarlodict's own command line, in this process) and set
// against the physical limit of the same work: one read of the input and one write of the
// output, flushed to the disk as the command flushes its own. Then the commands that read a
// dictionary of 500,000 records (lookup, lookup -i, a miss with its suggestions, search, add)
// against one sequential read of that file. Last, when Debian's Müller dictionary, sdcv and
// pyglossary are installed, `tarlodict lookup WORD` as a whole process on the Müller import
// against `sdcv -n -e WORD` on a StarDict conversion of the same dictionary, run in turns.
// Each figure is the median of the runs.

#include "dict/dictionary.h"
#include "dict/dictsearch.h"
#include "dictionarymaker.h"
#include "text/cp1251text.h"
#include "tool/cli.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string utf8(std::string_view stored)
{
    return Cp1251Text::decode(stored).toUtf8().toStdString();
}

std::string dictdDigits(std::int64_t value)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    do {
        out.insert(out.begin(), digits[value % 64]);
        value /= 64;
    } while (value > 0);
    return out;
}

void writeWhole(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A dictd dictionary and a tsv file with the entries of a made Dic.dat, each definition
// beginning with its headword and an IPA transcription, as dictd dictionaries do.
void makeInputs(const QString &folder, std::size_t entries)
{
    const std::string made = (folder + QLatin1String("/made.dat")).toStdString();
    DictionaryMaker().write(made, entries);
    DictFile file;
    file.openForReading(made);
    std::string index, data, tsv;
    std::array<DictEntry, DictSearch::RunLength> run;
    while (!file.atEnd()) {
        const std::size_t read = file.readEntries(run.data(), run.size());
        for (std::size_t i = 0; i < read; ++i) {
            const std::string word = utf8(run[i].word());
            std::string translation = utf8(run[i].translation());
            std::string definition = word + "\n   [ˈ" + word + "ə]\n";
            for (std::size_t at = 0; (at = translation.find("\r\n", at)) != std::string::npos;)
                translation.replace(at, 2, "\n   ");
            definition += "   " + translation + "\n";
            index += word + "\t" + dictdDigits(static_cast<std::int64_t>(data.size())) + "\t"
                     + dictdDigits(static_cast<std::int64_t>(definition.size())) + "\n";
            data += definition;
            for (std::size_t at = 0; (at = translation.find("\n   ", at)) != std::string::npos;)
                translation.replace(at, 4, "\\r\\n");
            tsv += word + "\t" + translation + "\n";
        }
    }
    writeWhole(folder + QLatin1String("/in.index"), QByteArray::fromStdString(index));
    writeWhole(folder + QLatin1String("/in.dict"), QByteArray::fromStdString(data));
    writeWhole(folder + QLatin1String("/in.tsv"), QByteArray::fromStdString(tsv));
}

// Runs tarlodict's command line with its standard output and standard error thrown away.
int tarlodict(QStringList arguments)
{
    arguments.prepend(QStringLiteral("tarlodict"));
    std::vector<QByteArray> bytes;
    std::vector<char *> argv;
    for (const QString &a : arguments)
        bytes.push_back(a.toUtf8());
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    std::fflush(stderr);
    const int saved = ::dup(STDOUT_FILENO);
    const int savedErrors = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    const int rc = Cli::run(static_cast<int>(arguments.size()), argv.data());
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(saved, STDOUT_FILENO);
    ::dup2(savedErrors, STDERR_FILENO);
    ::close(null);
    ::close(saved);
    ::close(savedErrors);
    return rc;
}

// One read of the inputs and one write of `outputBytes`, flushed: the least the work takes.
double limitMs(const QStringList &inputs, qint64 outputBytes, const QString &output)
{
    QElapsedTimer clock;
    clock.start();
    for (const QString &input : inputs) {
        QFile file(input);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(input));
        if (file.readAll().size() != file.size())
            qFatal("cannot read %s", qPrintable(input));
    }
    const QByteArray out(outputBytes, 'x');
    const int fd = ::open(QFile::encodeName(output).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, out.constData(), static_cast<std::size_t>(out.size())) != out.size() || ::fsync(fd) != 0)
        qFatal("cannot write %s", qPrintable(output));
    ::close(fd);
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// One sequential read of the file, from the page cache, as cat reads it: 128 KiB at a time
// into one buffer that stays in the core's cache. A megabyte at a time takes about twice as
// long, since each read then copies into memory the cache cannot hold.
double readMs(const QString &path)
{
    static std::vector<char> buffer(128 * 1024);
    QElapsedTimer clock;
    clock.start();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        qFatal("cannot read %s", qPrintable(path));
    while (::read(fd, buffer.data(), buffer.size()) > 0) {
    }
    ::close(fd);
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// A program run as a whole process, its output thrown away; the wall time until it ended.
double processMs(const std::vector<std::string> &command)
{
    std::vector<char *> argv;
    for (const std::string &a : command)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        qFatal("cannot start %s", argv[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    posix_spawn_file_actions_destroy(&actions);
    return ms;
}

bool installed(const char *program)
{
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

struct Row
{
    const char *what;
    double command;
    double limit;
};

int usage(FILE *to)
{
    std::fputs("Usage: toolbench [--runs N] [--import-entries N] [--export-records N] [--process-runs N]\n"
               "Measures tarlodict's import of a dictd and of a tsv input (46,000 entries by default)\n"
               "and its export of a Dic.dat (500,000 records by default) to tsv, against one read of\n"
               "the input and one write of the output; its look-ups, search and add on that Dic.dat\n"
               "against one read of it; and, with mueller7-dict, sdcv and pyglossary installed, a\n"
               "look-up as a whole process against sdcv's (100 runs each by default). Run it from a\n"
               "Release build.\n",
               to);
    return to == stdout ? 0 : 2;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int runs = 5;
    int processRuns = 100;
    std::size_t importEntries = 46000, exportRecords = 500000;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h")
            return usage(stdout);
        if (arg == "--runs" && hasValue)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--import-entries" && hasValue)
            importEntries = static_cast<std::size_t>(std::max(2, std::atoi(argv[++i])));
        else if (arg == "--export-records" && hasValue)
            exportRecords = static_cast<std::size_t>(std::max(2, std::atoi(argv[++i])));
        else if (arg == "--process-runs" && hasValue)
            processRuns = std::max(1, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "toolbench: unknown option '%s'\n", argv[i]);
            return 2;
        }
    }

    QTemporaryDir dir;
    const QString root = dir.path();
    makeInputs(root, importEntries);
    const QString big = root + QLatin1String("/big");
    QDir().mkpath(big);
    const DictionaryMaker::Made made =
        DictionaryMaker(500000).write((big + QLatin1String("/Dic.dat")).toStdString(), exportRecords);
    const QString target = root + QLatin1String("/target");
    QDir().mkpath(target);
    const QString dic = target + QLatin1String("/Dic.dat");

    std::vector<double> dictd, dictdLimit, tsv, tsvLimit, exported, exportLimit;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer clock;
        QFile::remove(dic);
        clock.start();
        if (tarlodict({"--dictionary-folder", target, "import", root + "/in.index"}) != 0)
            qFatal("the dictd import failed");
        dictd.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        dictdLimit.push_back(limitMs({root + "/in.index", root + "/in.dict"}, QFile(dic).size(), root + "/limit"));

        QFile::remove(dic);
        clock.restart();
        if (tarlodict({"--dictionary-folder", target, "import", root + "/in.tsv"}) != 0)
            qFatal("the tsv import failed");
        tsv.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        tsvLimit.push_back(limitMs({root + "/in.tsv"}, QFile(dic).size(), root + "/limit"));

        clock.restart();
        if (tarlodict({"--dictionary-folder", big, "export", "-o", root + "/out.tsv", "--force"}) != 0)
            qFatal("the export failed");
        exported.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        exportLimit.push_back(limitMs({big + "/Dic.dat"}, QFile(root + "/out.tsv").size(), root + "/limit"));
    }

    const Row rows[] = {
        {"import dictd", median(dictd), median(dictdLimit)},
        {"import tsv", median(tsv), median(tsvLimit)},
        {"export tsv", median(exported), median(exportLimit)},
    };
    std::printf("%zu import entries, %zu export records, median of %d runs, ms\n\n", importEntries, exportRecords,
                runs);
    std::printf("| command | tarlodict | read + write | ratio |\n|---|---:|---:|---:|\n");
    for (const Row &row : rows)
        std::printf("| %s | %.1f | %.1f | %.2f |\n", row.what, row.command, row.limit, row.command / row.limit);

    // The commands that read the big dictionary, against one read of it. The miss is the last
    // word with a letter added, which begins no word and is one edit from that word.
    const QString lastWord = QString::fromStdString(utf8(made.lastWord));
    const QString firstWord = QString::fromStdString(utf8(made.firstWord));
    const QString bigFile = big + QLatin1String("/Dic.dat");
    // Texts to search for, taken from a record in the middle: a whole word of its
    // translation, as one looks for the English of a Russian word, and three letters of it,
    // which many translations hold; four letters of its word.
    DictFile bigDictionary;
    bigDictionary.openForReading(bigFile.toStdString());
    bigDictionary.seek(bigDictionary.count() / 2);
    const DictEntry middle = bigDictionary.readEntry();
    bigDictionary.close();
    QString russianWord;
    for (const QString &word :
         Cp1251Text::decode(middle.translation()).split(QRegularExpression(QStringLiteral("[^\\p{L}]+")))) {
        if (word.size() > russianWord.size())
            russianWord = word;
    }
    const QString inTranslation = russianWord.left(3);
    const QString inWord = Cp1251Text::decode(middle.word()).left(4);
    struct Reading
    {
        const char *what;
        QStringList arguments;
        int exitCode;
    };
    const std::vector<Reading> readings = {
        {"lookup", {"lookup", firstWord.left(2)}, 0},
        {"lookup -i", {"lookup", "-i", firstWord.left(2).toUpper()}, 0},
        {"lookup, a miss and its suggestions", {"lookup", lastWord + QLatin1String("q")}, 1},
        {"search, a word", {"search", russianWord}, 0},
        {"search, three letters", {"search", inTranslation}, 0},
        {"search --words, four letters", {"search", "--words", inWord}, 0},
        {"add", {"add", QString(), QStringLiteral("x")}, 0},
    };
    std::printf("\n%zu records (%.0f MB), median of %d runs, ms; searched for \"%s\", \"%s\" and --words \"%s\"\n\n",
                exportRecords, static_cast<double>(QFile(bigFile).size()) / 1e6, runs, qPrintable(russianWord),
                qPrintable(inTranslation), qPrintable(inWord));
    std::printf("| command | tarlodict | one read | ratio |\n|---|---:|---:|---:|\n");
    int added = 0;
    for (const Reading &reading : readings) {
        std::vector<double> command, read;
        for (int r = 0; r < runs; ++r) {
            QStringList arguments = QStringList{"--dictionary-folder", big} + reading.arguments;
            if (arguments[2] == u"add")
                arguments[3] = QStringLiteral("toolbench%1").arg(added++);
            read.push_back(readMs(bigFile));
            QElapsedTimer clock;
            clock.start();
            if (const int rc = tarlodict(arguments); rc != reading.exitCode)
                qFatal("%s %s ended with exit code %d", reading.what, qPrintable(arguments.join(u' ')), rc);
            command.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        }
        std::printf("| %s | %.1f | %.1f | %.2f |\n", reading.what, median(command), median(read),
                    median(command) / median(read));
    }

    const QString mueller = QStringLiteral("/usr/share/dictd/mueller7.index");
    if (!QFile::exists(mueller) || !installed("sdcv") || !installed("pyglossary")) {
        std::printf("\n(no look-up against sdcv: it needs mueller7-dict, sdcv and pyglossary)\n");
        return 0;
    }
    // sdcv and pyglossary keep a history, caches and settings in the home: a home of the
    // benchmark's own leaves the user's as it was.
    const QString home = root + QLatin1String("/home");
    QDir().mkpath(home);
    qputenv("HOME", QFile::encodeName(home));
    for (const char *variable : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
        qunsetenv(variable);
    const QString ours = root + QLatin1String("/mueller");
    const QString theirs = root + QLatin1String("/stardict");
    QDir().mkpath(ours);
    QDir().mkpath(theirs);
    if (tarlodict({"--dictionary-folder", ours, "import", mueller}) != 0)
        qFatal("the Müller import failed");
    const std::string convert = "pyglossary " + mueller.toStdString() + " " + theirs.toStdString()
                                + "/mueller.ifo --read-format=DictOrg --write-format=Stardict >/dev/null 2>&1";
    if (std::system(convert.c_str()) != 0)
        qFatal("pyglossary could not convert %s", qPrintable(mueller));
    const std::string tool = TARLODICT;
    const std::vector<std::vector<std::string>> commands = {
        {tool, "--version"},
        {tool, "--dictionary-folder", ours.toStdString(), "lookup", "abandon"},
        {"sdcv", "-n", "-e", "--data-dir", theirs.toStdString(), "abandon"},
    };
    // A first run of each fills the caches (sdcv writes its index cache then).
    std::vector<std::vector<double>> times(commands.size());
    for (const auto &command : commands)
        processMs(command);
    for (int r = 0; r < processRuns; ++r) {
        for (std::size_t c = 0; c < commands.size(); ++c)
            times[c].push_back(processMs(commands[c]));
    }
    std::printf("\nThe Müller dictionary (%lld records), whole processes run in turns, median of %d runs, ms\n\n",
                static_cast<long long>(QFile(ours + QLatin1String("/Dic.dat")).size() / DictEntry::RecordSize),
                processRuns);
    std::printf("| process | ms |\n|---|---:|\n");
    std::printf("| tarlodict --version | %.1f |\n", median(times[0]));
    std::printf("| tarlodict lookup abandon | %.1f |\n", median(times[1]));
    std::printf("| sdcv -n -e abandon | %.1f |\n", median(times[2]));
    std::printf("\ntarlodict lookup against sdcv: %.2f\n", median(times[1]) / median(times[2]));
    return 0;
}
