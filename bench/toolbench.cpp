// The dictionary tool's benchmark: an import of a dictd dictionary and of a tsv file of about
// 46,000 entries into an empty folder, and an export of 500,000 records to a tsv file, each
// run as the command runs them (tarlodict's own command line, in this process) and set
// against the physical limit of the same work: one read of the input and one write of the
// output, flushed to the disk as the command flushes its own. Each figure is the median of
// the runs.

#include "dict/dictionary.h"
#include "dict/dictsearch.h"
#include "dictionarymaker.h"
#include "text/cp1251.h"
#include "tool/cli.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string utf8(std::string_view stored)
{
    return Cp1251::decode(stored).toUtf8().toStdString();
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

// Runs tarlodict's command line with its standard output thrown away.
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
    const int saved = ::dup(STDOUT_FILENO);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    const int rc = Cli::run(static_cast<int>(arguments.size()), argv.data());
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(null);
    ::close(saved);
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

struct Row
{
    const char *what;
    double command;
    double limit;
};

int usage(FILE *to)
{
    std::fputs("Usage: toolbench [--runs N] [--import-entries N] [--export-records N]\n"
               "Measures tarlodict's import of a dictd and of a tsv input (46,000 entries by default)\n"
               "and its export of a Dic.dat (500,000 records by default) to tsv, against one read of\n"
               "the input and one write of the output. Run it from a Release build.\n",
               to);
    return to == stdout ? 0 : 2;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int runs = 5;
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
    return 0;
}
