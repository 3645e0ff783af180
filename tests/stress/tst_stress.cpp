// Several programs on one Dic.dat at once: six drivers (stressdriver), each a main window of
// its own in a process of its own, add, change, delete and look up words for three seconds
// together, while the dictionary tool imports new words again and again, each import
// renaming a new file over Dic.dat. Afterwards the file must hold exactly what their reports
// and the imports add up to: every word added and not deleted once, with its last
// translation; no deleted word; the words that were there before, byte for byte; no torn
// record and no stray bytes. A final look-up through a window must list the drivers' words
// and show records + 1 in the title.
//
// TARLO_STRESS_SEED repeats a run; TARLO_STRESS_MS (per driver) and TARLO_STRESS_PROCESSES
// lengthen or widen one.

#include "support/dictfixture.h"
#include "ui/searchbox.h"
#include "windowsupport/mainwindowfixture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

using Fixture::cp1251;

namespace {
constexpr qsizetype Rec = 302;
constexpr int BaseWords = 30;

qint64 setting(const char *name, qint64 fallback)
{
    bool ok = false;
    const qint64 value = qEnvironmentVariable(name).toLongLong(&ok);
    return ok ? value : fallback;
}

// The words that were in the file before the drivers started, each with filler bytes of its
// own after its texts, so that a record moved or rewritten wrongly would show.
QMap<QString, QByteArray> baseRecords()
{
    QMap<QString, QByteArray> records;
    for (int i = 0; i < BaseWords; ++i) {
        const std::string word = Fixture::numberedText("base", i);
        records.insert(QString::fromStdString(word),
                       Fixture::untidyRecord(word, cp1251("слово ") + std::to_string(i), char(0x20 + i)));
    }
    return records;
}

// The list's order: case-insensitive, words equal but for case in binary order.
bool textOrder(const QString &a, const QString &b)
{
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a < b;
}

QStringList sortedWords(QStringList words)
{
    std::sort(words.begin(), words.end(), textOrder);
    return words;
}

// What the drivers' reports add up to.
struct Reports
{
    QMap<QString, QString> present; // word added and not deleted, with its last translation
    QSet<QString> deleted;
    QMap<QString, QString> imported; // by the dictionary tool
    int added = 0;
    int changed = 0;
    int removed = 0;
    int operations = 0;
    int rereads = 0;
    QStringList errors;
    QStringList rereadSteps;

    void read(int driver, const QByteArray &output)
    {
        for (const QByteArray &line : output.split('\n')) {
            const QString text = QString::fromUtf8(line);
            const qsizetype space = text.indexOf(u' ');
            const QString kind = text.left(space);
            const QString rest = space < 0 ? QString() : text.mid(space + 1);
            const qsizetype second = rest.indexOf(u' ');
            const QString word = rest.left(second);
            if (kind == u"added") {
                ++added;
                present.insert(word, rest.mid(second + 1));
            } else if (kind == u"changed") {
                ++changed;
                present.insert(word, rest.mid(second + 1));
            } else if (kind == u"deleted") {
                ++removed;
                present.remove(word);
                deleted.insert(word);
            } else if (kind == u"operations") {
                operations += rest.toInt();
            } else if (kind == u"rereads") {
                rereads += rest.toInt();
            } else if (kind == u"reread") {
                rereadSteps << QStringLiteral("driver %1: %2").arg(driver).arg(rest);
            } else if (kind == u"error") {
                errors << QStringLiteral("driver %1: %2").arg(driver).arg(rest);
            }
        }
    }
};

// Everything wrong with the file against the reports, counted by kind, with examples.
class Problems
{
public:
    void add(const QString &kind, const QString &example)
    {
        ++m_total;
        if (m_counts[kind]++ < 3)
            m_examples[kind] << example;
    }
    bool isEmpty() const { return m_total == 0; }
    QString summary() const
    {
        QStringList lines;
        for (auto it = m_counts.begin(); it != m_counts.end(); ++it)
            lines << QStringLiteral("%1: %2 (%3)").arg(it.key()).arg(it.value()).arg(m_examples[it.key()].join(", "));
        return lines.join(u'\n');
    }

private:
    QMap<QString, int> m_counts;
    QMap<QString, QStringList> m_examples;
    int m_total = 0;
};
} // namespace

class TestStress : public QObject
{
    Q_OBJECT

private slots:
    void writersTakeTurns();
};

void TestStress::writersTakeTurns()
{
    const int processes = int(setting("TARLO_STRESS_PROCESSES", 6));
    const qint64 milliseconds = setting("TARLO_STRESS_MS", 3000);
    const qint64 seed = setting("TARLO_STRESS_SEED", QDateTime::currentMSecsSinceEpoch() % 1000000);
    qInfo("seed %lld (TARLO_STRESS_SEED repeats the run)", seed);

    ScratchDir dir;
    const QMap<QString, QByteArray> base = baseRecords();
    QByteArray start;
    for (const QByteArray &record : base)
        start += record;
    // Stray bytes after the last record: the first add writes over them.
    Fixture::writeFile(start + QByteArray(100, '\x7f'));

    const auto began = std::chrono::steady_clock::now();
    std::vector<std::unique_ptr<QProcess>> drivers;
    for (int id = 0; id < processes; ++id) {
        auto process = std::make_unique<QProcess>();
        process->setWorkingDirectory(dir.path());
        process->setProcessChannelMode(QProcess::SeparateChannels);
        process->start(QStringLiteral(TARLO_STRESS_DRIVER),
                       {QString::number(id), QString::number(milliseconds), QString::number(seed)});
        drivers.push_back(std::move(process));
    }
    // Meanwhile the dictionary tool imports a few new words at a time, each import writing a
    // whole new file and renaming it over Dic.dat, until the drivers are done.
    Reports reports;
    const auto driversRunning = [&] {
        return std::any_of(drivers.begin(), drivers.end(),
                           [](const auto &process) { return process->state() != QProcess::NotRunning; });
    };
    int imports = 0;
    for (;;) {
        // Lets the drivers' processes hand over their output and their end.
        QCoreApplication::processEvents();
        if (!driversRunning())
            break;
        const QString input = dir.path() + QStringLiteral("/import%1.tsv").arg(imports);
        QFile tsv(input);
        QVERIFY(tsv.open(QIODevice::WriteOnly));
        QMap<QString, QString> words;
        for (int j = 0; j < 20; ++j)
            words.insert(QStringLiteral("imp%1x%2").arg(imports).arg(j), QStringLiteral("t%1").arg(j));
        for (auto it = words.begin(); it != words.end(); ++it)
            tsv.write((it.key() + u'\t' + it.value() + u'\n').toUtf8());
        tsv.close();
        QProcess tool;
        tool.setWorkingDirectory(dir.path());
        tool.start(QStringLiteral(TARLO_TOOL),
                   {QStringLiteral("import"), input, QStringLiteral("--duplicates"), QStringLiteral("add")});
        QVERIFY(tool.waitForFinished(60000));
        if (tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0) {
            reports.imported.insert(words);
            reports.present.insert(words);
        } else {
            reports.errors << QStringLiteral("import %1: %2")
                                  .arg(imports)
                                  .arg(QString::fromLocal8Bit(tool.readAllStandardError()).trimmed());
        }
        QFile::remove(input);
        ++imports;
    }
    for (int id = 0; id < processes; ++id) {
        QProcess &process = *drivers[std::size_t(id)];
        QVERIFY2(process.state() == QProcess::NotRunning || process.waitForFinished(int(milliseconds) + 60000),
                 qPrintable(QStringLiteral("driver %1").arg(id)));
        const QByteArray errors = process.readAllStandardError();
        QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
                 qPrintable(QStringLiteral("driver %1 ended with %2: %3")
                                .arg(id)
                                .arg(process.exitCode())
                                .arg(QString::fromLocal8Bit(errors))));
        reports.read(id, process.readAllStandardOutput());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    qInfo("%d processes and the tool, %d operations in %.1f s: %d adds, %d changes, %d deletes done, %d steps read "
          "again; %d imports of 20 words",
          processes, reports.operations, seconds, reports.added, reports.changed, reports.removed, reports.rereads,
          imports);
    // A look-up or a click reads without a turn, so it may meet another program's delete
    // half done; the drivers tried those steps again. What they met is shown, not failed.
    for (const QString &step : reports.rereadSteps.mid(0, 5))
        qInfo("read again: %s", qPrintable(step));
    QVERIFY(reports.added > 0 && reports.changed > 0 && reports.removed > 0);

    // What the drivers met and the file, record by record, against their reports, all told
    // together, so that a failed run shows how much went wrong.
    Problems problems;
    for (const QString &error : reports.errors)
        problems.add(QStringLiteral("a driver's box or step went wrong"), error);
    const QByteArray file = Fixture::readFile();
    if (file.size() % Rec != 0)
        problems.add("stray bytes after the last record", QString::number(file.size() % Rec));
    QMap<QString, int> seen;
    for (qsizetype at = 0; at + Rec <= file.size(); at += Rec) {
        const QByteArray record = file.mid(at, Rec);
        const int wordLength = static_cast<unsigned char>(record[0]);
        const int translationLength = static_cast<unsigned char>(record[51]);
        const QString place = QStringLiteral("record %1").arg(at / Rec);
        if (wordLength > 50 || translationLength > 250) {
            problems.add("length bytes out of range", place);
            continue;
        }
        const QString word = QString::fromLatin1(record.mid(1, wordLength));
        const QString translation = QString::fromLatin1(record.mid(52, translationLength));
        ++seen[word];
        if (base.contains(word)) {
            if (record != base[word])
                problems.add("a word from before changed", place + " " + word);
        } else if (reports.present.contains(word)) {
            if (translation != reports.present[word])
                problems.add("not the last translation (torn or lost change)", place + " " + word);
        } else if (reports.deleted.contains(word)) {
            problems.add("a deleted word is there", place + " " + word);
        } else {
            problems.add("a record no one wrote (torn)", place + " " + word);
        }
    }
    QStringList survivors;
    for (auto it = reports.present.begin(); it != reports.present.end(); ++it) {
        if (!reports.imported.contains(it.key()))
            survivors << it.key();
        if (!seen.contains(it.key()))
            problems.add("an added word is lost", it.key());
    }
    for (auto it = base.begin(); it != base.end(); ++it) {
        if (!seen.contains(it.key()))
            problems.add("a word from before is lost", it.key());
    }
    for (auto it = seen.begin(); it != seen.end(); ++it) {
        if (it.value() > 1)
            problems.add("a word held twice", it.key());
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.summary()));
    const qsizetype records = file.size() / Rec;
    QCOMPARE(records, qsizetype(BaseWords + reports.present.size()));

    // A final look-up through a window sees the same.
    MainWindowFixture window;
    QVERIFY(window.show());
    window.form.searchBox()->setText(QStringLiteral("p"));
    QCOMPARE(window.form.windowTitle(), QString::number(records + 1));
    QCOMPARE(window.listed(), sortedWords(survivors));
    window.form.searchBox()->setText(QStringLiteral("base"));
    QCOMPARE(window.listed(), sortedWords(base.keys()));
    QCOMPARE(window.notifier.take(), QStringList());
}

QTEST_MAIN(TestStress)
#include "tst_stress.moc"
