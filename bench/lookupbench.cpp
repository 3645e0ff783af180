// Measures the dictionary window's commands against the physical limit of reading the file.
//
// For each size the program makes a Dic.dat shaped like a real dictionary (--make) and starts
// itself again on it (--measure), each in a process of its own: a process's peak memory
// includes that of the process it was forked from, so the parent stays small and each size's
// peak is its own. The measuring process opens the main window offscreen and, in one run on
// the same file, times a whole look-up as a keystroke runs it (the search box's text is set
// through the window), one sequential read of the file from the page cache, a click in the
// word list, a change of the last record and a delete of the first one, the parts of a
// look-up without the window, and for comparison a scan that reads one record per system
// call. Each figure is the median of several runs. The parent prints the tables.

#include "dict/dictfile.h"
#include "dict/dictionary.h"
#include "dict/dictsearch.h"
#include "dict/lookupscan.h"
#include "dict/scanpool.h"
#include "dictionarymaker.h"
#include "platform/inputlanguage.h"
#include "silentnotifier.h"
#include "ui/mainwindow.h"
#include "ui/searchbox.h"
#include "ui/translationbox.h"
#include "ui/wordlist.h"
#include "ui/wordlistmodel.h"

#include "app/usage.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

const char *const FileName = "Dic.dat";

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double timed(const std::function<void()> &work)
{
    const auto start = Clock::now();
    work();
    return msSince(start);
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

double peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// One sequential read of the whole file, the way any program would read it: read() into a
// buffer of `bufferSize` bytes until the end.
void readWholeFile(std::vector<char> &buffer)
{
    const int fd = ::open(FileName, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        qFatal("cannot open Dic.dat");
    while (::read(fd, buffer.data(), buffer.size()) > 0) {
    }
    ::close(fd);
}

// The file read by as many threads as the look-up cuts it into parts, each reading its own
// part with pread in the look-up's runs of records: the floor of the parallel scan. Returns
// the number of parts.
int readInParts()
{
    const int fd = ::open(FileName, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        qFatal("cannot open Dic.dat");
    const off_t size = ::lseek(fd, 0, SEEK_END);
    ScanPool &pool = ScanPool::shared();
    const int parts = LookupScan::partsFor(size / static_cast<off_t>(DictEntry::RecordSize), pool.threads());
    const off_t runBytes = DictSearch::RunLength * DictEntry::RecordSize;
    const off_t partBytes = (size / runBytes / parts + 1) * runBytes;
    pool.run(static_cast<std::size_t>(parts), [&](std::size_t p) {
        // On the stack, as the scan's own runs are: a heap block would make each thread a heap.
        std::array<char, DictSearch::RunLength * DictEntry::RecordSize> buffer;
        const off_t end = std::min<off_t>(size, (static_cast<off_t>(p) + 1) * partBytes);
        for (off_t at = static_cast<off_t>(p) * partBytes; at < end; at += runBytes) {
            if (::pread(fd, buffer.data(), buffer.size(), at) <= 0)
                break;
        }
    });
    ::close(fd);
    return parts;
}

// CPU time of the whole process, all threads, in ms.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The parts of a look-up without the window, to show where its time goes: the scan as the
// window runs it, on the look-up's threads, handing over every match to a sink that only
// counts them.
std::size_t scanOnly(const std::string &prefix)
{
    struct Count : LookupSink
    {
        void found(const Find &) override { ++matches; }
        std::size_t matches = 0;
    } count;
    const Dictionary dictionary;
    DictFile file = dictionary.openExisting();
    dictionary.lookUp(file, prefix, count);
    file.close();
    return count.matches;
}

// The matching words, kept apart from the scan so that collecting them can be timed alone.
std::vector<std::string> matchesOf(const std::string &prefix)
{
    DictFile file;
    file.openExisting(FileName);
    std::array<DictEntry, DictSearch::RunLength> run;
    std::vector<std::string> words;
    while (!file.atEnd()) {
        const std::size_t read = file.readEntries(run.data(), run.size());
        for (std::size_t i = 0; i < read; ++i) {
            if (DictSearch::beginsWith(run[i].word(), prefix))
                words.emplace_back(run[i].word());
        }
    }
    file.close();
    return words;
}

// The scan as it was done before runs: one system call per record, and a size check per
// record for the end test.
std::size_t scanRecordByRecord(const std::string &prefix)
{
    DictFile file;
    file.openExisting(FileName);
    std::size_t matches = 0;
    while (!file.atEnd())
        matches += DictSearch::beginsWith(file.readEntry().word(), prefix);
    file.close();
    return matches;
}

struct Window
{
    SilentNotifier notifier;
    InputLanguage language;
    MainWindow form{notifier, language};

    void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }
    void type(const QString &text)
    {
        form.searchBox()->setText(text);
        settle();
    }
    // The search box's text goes from empty to `text`: the whole look-up of one keystroke.
    // Returns the look-up's time; `cpu` gets the CPU time it took on all threads, `paint` the
    // time the window then takes to show the list.
    double lookup(const QString &text, double &paint, double &cpu)
    {
        type(QString());
        const double cpuBefore = cpuMs();
        const double ms = timed([&] { form.searchBox()->setText(text); });
        cpu = cpuMs() - cpuBefore;
        paint = timed([&] {
            settle();
            form.repaint();
        });
        return ms;
    }
    int rowOf(const QString &word) const
    {
        for (int row = 0; row < form.wordList()->count(); ++row) {
            if (form.wordList()->item(row) == word)
                return row;
        }
        return -1;
    }
};

void print(const char *key, double value)
{
    std::printf("%s %.6f\n", key, value);
}

int measure(int argc, char **argv, int runs, const QString &first, const QString &last, const QStringList &prefixes)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Window w;
    w.form.show();
    w.settle();
    const double rssBase = peakRssMb();

    std::vector<char> buffer64k(64 << 10), buffer256k(256 << 10), buffer1m(1 << 20);
    // Warm the page cache and the code paths once.
    readWholeFile(buffer1m);
    double paint = 0;
    double cpu = 0;
    for (const QString &p : prefixes)
        w.lookup(p, paint, cpu);
    const double rssLookups = peakRssMb();

    // Each run reads the file, runs each look-up through the window, and then times the parts
    // of a look-up without the window, with the window's list emptied: the scan alone (read
    // and test each record, on the look-up's threads), collecting the matches for the list,
    // and the list's fill (sort and merge, no view). And once per run the scan done record by
    // record.
    std::vector<double> raw64k, raw256k, raw1m, rawParallel, recordByRecord;
    int parts = 1;
    std::vector<std::vector<double>> lookups(prefixes.size()), paints(prefixes.size()), cpus(prefixes.size());
    std::vector<std::vector<double>> scans(prefixes.size()), collects(prefixes.size()), fills(prefixes.size());
    std::vector<int> matches(prefixes.size());
    for (int r = 0; r < runs; ++r) {
        raw64k.push_back(timed([&] { readWholeFile(buffer64k); }));
        raw256k.push_back(timed([&] { readWholeFile(buffer256k); }));
        raw1m.push_back(timed([&] { readWholeFile(buffer1m); }));
        rawParallel.push_back(timed([&] { parts = readInParts(); }));
        for (qsizetype i = 0; i < prefixes.size(); ++i) {
            lookups[i].push_back(w.lookup(prefixes[i], paint, cpu));
            paints[i].push_back(paint);
            cpus[i].push_back(cpu);
            matches[i] = w.form.wordList()->count();
        }
        w.type(QString());
        for (qsizetype i = 0; i < prefixes.size(); ++i) {
            const std::string key = prefixes[i].toStdString();
            scans[i].push_back(timed([&] { scanOnly(key); }));
            const std::vector<std::string> found = matchesOf(key);
            WordListModel::Batch batch;
            collects[i].push_back(timed([&] {
                for (std::size_t place = 0; place < found.size(); ++place)
                    batch.append(found[place], static_cast<std::int64_t>(place));
            }));
            WordListModel model;
            fills[i].push_back(timed([&] { model.addWords(std::move(batch)); }));
        }
        recordByRecord.push_back(timed([&] { scanRecordByRecord(prefixes.first().toStdString()); }));
    }

    // A click on the word of the last record: the click's search reads the whole file.
    std::vector<double> clicks;
    for (int r = 0; r < runs; ++r) {
        w.type(QString());
        w.type(last);
        const int row = w.rowOf(last);
        if (row < 0)
            qFatal("the last record's word is not listed");
        const QModelIndex index = w.form.wordList()->model()->index(row, 0);
        w.form.wordList()->scrollTo(index);
        w.settle();
        const QPoint at = w.form.wordList()->visualRect(index).center();
        clicks.push_back(timed([&] { QTest::mouseClick(w.form.wordList()->viewport(), Qt::LeftButton, {}, at); }));
        if (w.form.translationBox()->text().isEmpty())
            qFatal("the click showed no translation");
    }

    // A change of the last record, with its own translation: it reads the whole file to find
    // the record, and its nested look-up of the record number reads it once more.
    std::vector<double> changes;
    for (int r = 0; r < runs; ++r) {
        w.type(QString());
        w.type(last);
        if (w.form.actionButton()->text() != QLatin1String("Change"))
            qFatal("the last record's word does not give \"Change\"");
        changes.push_back(timed([&] { QTest::mouseClick(w.form.actionButton(), Qt::LeftButton); }));
    }

    // A delete of the first record moves every other record up one place. The deleted record
    // is appended again afterwards, so each run deletes from a file of the same size.
    std::vector<double> deletes;
    for (int r = 0; r < runs; ++r) {
        DictFile file;
        file.openExisting(FileName);
        const std::int64_t count = file.count();
        const DictEntry firstEntry = file.readEntry();
        file.close();
        w.type(QString());
        w.type(r == 0 ? first : QString::fromLatin1(firstEntry.word()));
        deletes.push_back(timed([&] { QTest::mouseClick(w.form.deleteButton(), Qt::LeftButton); }));
        file.openExisting(FileName);
        if (file.count() != count - 1)
            qFatal("the delete did not remove one record");
        file.seek(file.count());
        file.writeEntry(firstEntry);
        file.close();
    }
    const double rssPeak = peakRssMb();

    print("raw64k", median(raw64k));
    print("raw256k", median(raw256k));
    print("raw1m", median(raw1m));
    print("rawParallel", median(rawParallel));
    print("parts", parts);
    print("recordByRecord", median(recordByRecord));
    for (qsizetype i = 0; i < prefixes.size(); ++i) {
        const std::string n = std::to_string(i);
        print(("lookup" + n).c_str(), median(lookups[i]));
        print(("paint" + n).c_str(), median(paints[i]));
        print(("cpu" + n).c_str(), median(cpus[i]));
        print(("matches" + n).c_str(), matches[i]);
        print(("scan" + n).c_str(), median(scans[i]));
        print(("collect" + n).c_str(), median(collects[i]));
        print(("fill" + n).c_str(), median(fills[i]));
    }
    print("click", median(clicks));
    print("change", median(changes));
    print("delete", median(deletes));
    print("rssBase", rssBase);
    print("rssLookups", rssLookups);
    print("rssPeak", rssPeak);
    print("errors", w.notifier.errors.size());
    for (const QString &e : w.notifier.errors)
        std::fprintf(stderr, "error box: %s\n", qPrintable(e));
    return w.notifier.errors.isEmpty() ? 0 : 1;
}

// Look-ups only, `times` over, on Dic.dat in the current directory: for a profiler.
int repeatLookup(int argc, char **argv, const QString &prefix, int times)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Window w;
    w.form.show();
    w.settle();
    double paint = 0;
    double cpu = 0;
    std::vector<double> lookups;
    for (int i = 0; i < times; ++i)
        lookups.push_back(w.lookup(prefix, paint, cpu));
    print("lookup", median(lookups));
    print("matches", w.form.wordList()->count());
    for (const QString &e : w.notifier.errors)
        std::fprintf(stderr, "error box: %s\n", qPrintable(e));
    return w.notifier.errors.isEmpty() ? 0 : 1;
}

// What a child printed: "key number" lines, and "text key hex" lines for words, which may
// hold spaces.
struct Results
{
    QMap<QString, double> numbers;
    QMap<QString, QString> texts;
    double operator[](const QString &key) const { return numbers.value(key); }
};

// Runs this program again with `args` in `dir` and collects what it printed.
Results runSelf(const QString &dir, const QStringList &args)
{
    QProcess child;
    child.setWorkingDirectory(dir);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), args);
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::fprintf(stderr, "%s failed\n", qPrintable(args.first()));
        std::exit(1);
    }
    Results results;
    const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2)
            results.numbers.insert(QString::fromLatin1(parts[0]), parts[1].toDouble());
        else if (parts.size() == 3 && parts[0] == "text")
            results.texts.insert(QString::fromLatin1(parts[1]), QString::fromLatin1(QByteArray::fromHex(parts[2])));
    }
    return results;
}

int make(std::size_t count)
{
    DictionaryMaker maker;
    const DictionaryMaker::Made made = maker.write(FileName, count);
    std::printf("text first %s\n", QByteArray::fromStdString(made.firstWord).toHex().constData());
    std::printf("text last %s\n", QByteArray::fromStdString(made.lastWord).toHex().constData());
    print("bytes", static_cast<double>(made.bytes));
    return 0;
}

QString quoted(const QString &prefix)
{
    return u'"' + prefix + u'"';
}

int compare(int argc, char **argv, const QList<std::size_t> &sizes, int runs)
{
    QCoreApplication app(argc, argv);
    const QStringList prefixes{"s", "inte", "zzqx"};

    struct Row
    {
        std::size_t records;
        double bytes;
        Results r;
    };
    std::vector<Row> rows;
    for (const std::size_t size : sizes) {
        QTemporaryDir dir;
        if (!dir.isValid())
            qFatal("cannot make a temporary directory");
        std::fprintf(stderr, "making %zu records...\n", size);
        const Results made = runSelf(dir.path(), {"--make", QString::number(size)});
        std::fprintf(stderr, "measuring %zu records...\n", size);
        // The words come after "--", so that one beginning with a dash is not taken for an option.
        rows.push_back({size, made["bytes"],
                        runSelf(dir.path(), {"--measure", QString::number(runs), "--", made.texts["first"],
                                             made.texts["last"], prefixes.join(u',')})});
    }

    std::printf("\n%ld cores. Look-up of one keystroke against one sequential read of the same file and "
                "against the same file read in parallel by as many threads as the look-up uses (median of %d "
                "runs, ms; ratios = look-up / read)\n\n",
                ::sysconf(_SC_NPROCESSORS_ONLN), runs);
    std::printf("| records | file MB | read | threads | parallel read |");
    for (int i = 0; i < 3; ++i)
        std::printf(" %s look-up | CPU | / read | / parallel read |", qPrintable(quoted(prefixes[i])));
    std::printf(" scan record by record | / read |\n");
    std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const Row &row : rows) {
        const double read = std::min({row.r["raw64k"], row.r["raw256k"], row.r["raw1m"]});
        const double parallel = row.r["rawParallel"];
        std::printf("| %zu | %.1f | %.2f | %.0f | %.2f |", row.records, row.bytes / 1e6, read, row.r["parts"],
                    parallel);
        for (int i = 0; i < 3; ++i) {
            const double ms = row.r[QStringLiteral("lookup%1").arg(i)];
            std::printf(" %.2f | %.2f | %.2f | %.2f |", ms, row.r[QStringLiteral("cpu%1").arg(i)], ms / read,
                        ms / parallel);
        }
        std::printf(" %.1f | %.0f |\n", row.r["recordByRecord"], row.r["recordByRecord"] / read);
    }
    std::printf("\nread: the fastest of read() with 64 KiB, 256 KiB and 1 MiB buffers. Parallel read: pread of "
                "each part in the look-up's runs, on the look-up's threads. CPU: the look-up's CPU time on all "
                "threads. Scan record by record: one readEntry and one atEnd per record, for comparison.\n");

    std::printf("\nWhere a look-up's time goes (ms): the scan alone (read and test every record on the look-up's "
                "threads and hand each match over in file order), collecting the "
                "matches for the list, the list's fill (sort and merge, no view), the rest inside the window "
                "(look-up less those); and the paint that follows, which decodes the words shown\n\n");
    std::printf("| records | prefix | matches | look-up | scan | collect | fill | rest | paint after |\n");
    std::printf("|---:|:---|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const Row &row : rows) {
        for (int i = 0; i < 2; ++i) {
            const auto v = [&](const char *key) {
                return row.r[QStringLiteral("%1%2").arg(QLatin1String(key)).arg(i)];
            };
            const double lookup = v("lookup"), scan = v("scan"), collect = v("collect"), fill = v("fill");
            std::printf("| %zu | %s | %.0f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f |\n", row.records,
                        qPrintable(quoted(prefixes[i])), v("matches"), lookup, scan, collect, fill,
                        lookup - scan - collect - fill, v("paint"));
        }
    }

    std::printf("\nOther commands (median ms) and peak memory (ru_maxrss, MB): of the window before any "
                "look-up, after the look-ups, and at the end of the whole run\n\n");
    std::printf("| records | click on the last record's word | change of the last record | delete of the first "
                "record | window | after look-ups | whole run | growth over %zu records |\n",
                rows.front().records);
    std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const Row &row : rows) {
        std::printf("| %zu | %.2f | %.2f | %.2f | %.1f | %.1f | %.1f | %+.1f |\n", row.records, row.r["click"],
                    row.r["change"], row.r["delete"], row.r["rssBase"], row.r["rssLookups"], row.r["rssPeak"],
                    row.r["rssPeak"] - rows.front().r["rssPeak"]);
    }
    return 0;
}

const char *const Program = "lookupbench";

QString helpText()
{
    return QStringLiteral("Usage: lookupbench [--sizes N,N,...] [--runs N]\n"
                          "       lookupbench --make N\n"
                          "       lookupbench --lookup PREFIX N\n"
                          "\n"
                          "Measures the dictionary window's look-up of one keystroke against one sequential read\n"
                          "of the same file, and its other commands, on dictionaries of each size made in a\n"
                          "temporary folder. Run it from a Release build.\n"
                          "\n"
                          "Options:\n"
                          "  --sizes N,N,...    Sizes in records, by default 1000,46000,500000.\n"
                          "  --runs N           Runs per size, of which each figure is the median; by default 7.\n"
                          "  --make N           Write a Dic.dat of N records into the current folder, and exit.\n"
                          "  --lookup PREFIX N  Run N look-ups of PREFIX on Dic.dat in the current folder, for a\n"
                          "                     profiler.\n"
                          "  -h, --help         Show this help and exit.\n"
                          "  -v, --version      Show the version and exit.\n");
}

// A whole number of at least 1, or nothing.
std::optional<std::size_t> positiveNumber(const QString &text)
{
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok);
    if (!ok || value == 0)
        return std::nullopt;
    return static_cast<std::size_t>(value);
}

// What the command line asks for: one of the four modes with its values, or the end of the
// program with its exit code.
struct Request
{
    enum Mode { Compare, Make, Lookup, Measure, Exit } mode = Compare;
    int exitCode = 0;
    QList<std::size_t> sizes{1000, 46000, 500000};
    int runs = 7;
    std::size_t records = 0; // --make, and the look-ups of --lookup
    QString prefix;          // --lookup
    QStringList measured;    // --measure: first word, last word, prefixes
};

Request read(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    QCommandLineParser parser;
    const QCommandLineOption help({"h", "help"}, "Shows the usage.");
    const QCommandLineOption version({"v", "version"}, "Shows the version.");
    const QCommandLineOption sizes("sizes", "Sizes in records.", "N,N,...");
    const QCommandLineOption runs("runs", "Runs per size.", "N");
    const QCommandLineOption makeOption("make", "Writes a Dic.dat of N records.", "N");
    const QCommandLineOption lookup("lookup", "Runs look-ups of PREFIX.", "PREFIX");
    // The measuring process, started by the comparison itself: --measure RUNS -- FIRST LAST PREFIXES.
    QCommandLineOption measureOption("measure", QString(), "RUNS");
    measureOption.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({help, version, sizes, runs, makeOption, lookup, measureOption});

    Request request;
    const auto refuse = [&request](const QString &error) {
        request.mode = Request::Exit;
        request.exitCode = Usage::failure(Program, error).tell(Program);
        return request;
    };
    if (!parser.parse(arguments))
        return refuse(Usage::parseError(parser, arguments));
    if (parser.isSet(help) || parser.isSet(version)) {
        Usage::print(parser.isSet(help) ? helpText()
                                        : QStringLiteral("lookupbench (TarloDictionary) " TARLO_VERSION "\n"));
        request.mode = Request::Exit;
        return request;
    }

    QStringList modes;
    for (const QCommandLineOption *mode :
         {&makeOption, &lookup, static_cast<const QCommandLineOption *>(&measureOption)}) {
        if (parser.isSet(*mode))
            modes.append("--" + mode->names().first());
    }
    if (modes.size() > 1)
        return refuse(QStringLiteral("'%1' and '%2' cannot be given together").arg(modes[0], modes[1]));
    if (!modes.isEmpty() && (parser.isSet(sizes) || parser.isSet(runs)))
        return refuse(QStringLiteral("'--sizes' and '--runs' are for the comparison, not for '%1'").arg(modes[0]));
    const QStringList positional = parser.positionalArguments();
    const qsizetype expected = parser.isSet(lookup) ? 1 : parser.isSet(measureOption) ? 3 : 0;
    if (positional.size() > expected)
        return refuse(QStringLiteral("unexpected argument '%1'").arg(positional[expected]));
    if (positional.size() < expected)
        return refuse(parser.isSet(lookup) ? QStringLiteral("'--lookup' needs a prefix and a number of look-ups")
                                           : QStringLiteral("'--measure' needs its runs, two words and the prefixes"));

    const auto number = [&](const QString &option, const QString &text) -> std::optional<std::size_t> {
        const std::optional<std::size_t> n = positiveNumber(text);
        if (!n)
            refuse(QStringLiteral("'--%1' needs a whole number of at least 1, not '%2'").arg(option, text));
        return n;
    };
    if (parser.isSet(makeOption)) {
        const std::optional<std::size_t> n = number("make", parser.value(makeOption));
        if (!n)
            return request;
        request.mode = Request::Make;
        request.records = *n;
    } else if (parser.isSet(lookup)) {
        const std::optional<std::size_t> n = number("lookup", positional[0]);
        if (!n)
            return request;
        request.mode = Request::Lookup;
        request.prefix = parser.value(lookup);
        request.records = *n;
    } else if (parser.isSet(measureOption)) {
        const std::optional<std::size_t> n = number("measure", parser.value(measureOption));
        if (!n)
            return request;
        request.mode = Request::Measure;
        request.runs = static_cast<int>(std::min<std::size_t>(*n, INT_MAX));
        request.measured = positional;
    } else {
        if (parser.isSet(sizes)) {
            request.sizes.clear();
            for (const QString &size : parser.value(sizes).split(u',')) {
                const std::optional<std::size_t> n = number("sizes", size);
                if (!n)
                    return request;
                request.sizes.append(*n);
            }
        }
        if (parser.isSet(runs)) {
            const std::optional<std::size_t> n = number("runs", parser.value(runs));
            if (!n)
                return request;
            request.runs = static_cast<int>(std::min<std::size_t>(*n, INT_MAX));
        }
    }
    return request;
}
} // namespace

int main(int argc, char **argv)
{
    const Request request = read(argc, argv);
    switch (request.mode) {
    case Request::Exit:
        return request.exitCode;
    case Request::Make:
        return make(request.records);
    case Request::Lookup:
        return repeatLookup(argc, argv, request.prefix,
                            static_cast<int>(std::min<std::size_t>(request.records, INT_MAX)));
    case Request::Measure:
        return measure(argc, argv, request.runs, request.measured[0], request.measured[1],
                       request.measured[2].split(u','));
    case Request::Compare:
        break;
    }
    return compare(argc, argv, request.sizes, request.runs);
}
