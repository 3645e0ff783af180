// Dictionary::rewrite and what it is built on: the new content written beside the file and
// renamed over it, stray bytes written over by a new record or kept, the file's permissions
// and symbolic link kept, nothing touched when nothing changes or when the write fails; and
// the small readers the tool uses: a read-only open, the stray bytes, raw length bytes.

#include "dict/dictionary.h"
#include "dict/filereplacement.h"
#include "dictfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {
DictEntry entryOf(const std::string &word, const std::string &translation)
{
    DictEntry entry;
    entry.setWord(word);
    entry.setTranslation(translation);
    return entry;
}

QStringList filesHere()
{
    return QDir().entryList(QDir::Files | QDir::Hidden | QDir::System);
}

mode_t modeOf(const char *name)
{
    struct stat st;
    return ::stat(name, &st) == 0 ? st.st_mode & 07777 : 0;
}
} // namespace

using Records = std::vector<Fixture::Record>;
using Changes = std::vector<std::pair<std::int64_t, std::string>>;
Q_DECLARE_METATYPE(Records)
Q_DECLARE_METATYPE(Changes)

class TestDictRewrite : public QObject
{
    Q_OBJECT

private slots:
    void rewrite_data();
    void rewrite();
    void untidyRecordsKeepTheirOtherBytes();
    void unchangedFileIsNotTouched();
    void keepsPermissionsAndSymbolicLink();
    void newFileGetsModeLessUmask();
    void failedWriteLeavesTheFile();
    void readOnlyOpenReadsAndRefusesWrites();
    void rawLengthBytes();
};

void TestDictRewrite::rewrite_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<Changes>("translations");
    QTest::addColumn<Records>("appended");
    QTest::addColumn<QByteArray>("after");
    const QByteArray two = Fixture::records({{"cat", "1"}, {"dog", "2"}});
    QTest::newRow("append over stray bytes") << two + "stray" << Changes{} << Records{{"owl", "3"}}
                                             << Fixture::records({{"cat", "1"}, {"dog", "2"}, {"owl", "3"}});
    QTest::newRow("change only keeps stray bytes") << two + "stray" << Changes{{1, "two"}} << Records{}
                                                   << Fixture::records({{"cat", "1"}, {"dog", "two"}}) + "stray";
    // As Change does, a shorter translation leaves the bytes after it as they were.
    QByteArray changed = Fixture::records({{"cat", "one"}, {"dog", ""}, {"owl", "3"}});
    changed[302 + 52] = '2';
    QTest::newRow("change and append") << two << Changes{{0, "one"}, {1, ""}} << Records{{"owl", "3"}} << changed;
    QTest::newRow("only stray bytes") << QByteArray("abc") << Changes{} << Records{{"owl", "3"}}
                                      << Fixture::records({{"owl", "3"}});
    QTest::newRow("no file") << QByteArray() << Changes{} << Records{{"owl", "3"}} << Fixture::records({{"owl", "3"}});
    QTest::newRow("change past the end is left out") << two << Changes{{5, "x"}} << Records{} << two;
}

void TestDictRewrite::rewrite()
{
    QFETCH(QByteArray, before);
    QFETCH(Changes, translations);
    QFETCH(Records, appended);
    QFETCH(QByteArray, after);
    ScratchDir dir;
    if (!before.isEmpty())
        Fixture::writeFile(before);
    DictRewrite content;
    content.translations = translations;
    for (const auto &[word, translation] : appended)
        content.appended.push_back(entryOf(word, translation));
    bool handed = false;
    QVERIFY(Dictionary().rewrite([&](DictFile *current) -> std::optional<DictRewrite> {
        handed = current != nullptr;
        return content;
    }));
    QCOMPARE(handed, !before.isEmpty());
    QCOMPARE(Fixture::readFile(), after);
    QCOMPARE(filesHere(), QStringList{QStringLiteral("Dic.dat")});
}

void TestDictRewrite::untidyRecordsKeepTheirOtherBytes()
{
    ScratchDir dir;
    const QByteArray before = Fixture::untidyRecord("cat", "kot", '#') + Fixture::untidyRecord("dog", "pes", '%');
    Fixture::writeFile(before);
    DictRewrite content;
    content.translations = {{0, "koshka"}};
    QVERIFY(Dictionary().rewrite([&](DictFile *) -> std::optional<DictRewrite> { return content; }));
    QByteArray expected = before;
    expected[51] = 6;
    expected.replace(52, 6, "koshka");
    QCOMPARE(Fixture::readFile(), expected);
}

void TestDictRewrite::unchangedFileIsNotTouched()
{
    ScratchDir dir;
    const QByteArray before = Fixture::records({{"cat", "1"}}) + "st";
    Fixture::writeFile(before);
    struct stat old;
    QCOMPARE(::stat("Dic.dat", &old), 0);
    QVERIFY(!Dictionary().rewrite([](DictFile *) -> std::optional<DictRewrite> { return std::nullopt; }));
    QVERIFY(!Dictionary().rewrite([](DictFile *) -> std::optional<DictRewrite> { return DictRewrite{}; }));
    struct stat now;
    QCOMPARE(::stat("Dic.dat", &now), 0);
    QCOMPARE(now.st_ino, old.st_ino);
    QCOMPARE(Fixture::readFile(), before);

    // A missing file is not made for nothing.
    QVERIFY(QFile::remove(QStringLiteral("Dic.dat")));
    QVERIFY(!Dictionary().rewrite([](DictFile *) -> std::optional<DictRewrite> { return DictRewrite{}; }));
    QVERIFY(!Fixture::exists());
}

void TestDictRewrite::keepsPermissionsAndSymbolicLink()
{
    ScratchDir dir;
    QVERIFY(QDir().mkdir(QStringLiteral("real")));
    Fixture::writeFile(Fixture::records({{"cat", "1"}}), "real/Dic.dat");
    QCOMPARE(::chmod("real/Dic.dat", 0640), 0);
    QVERIFY(QFile::link(QStringLiteral("real/Dic.dat"), QStringLiteral("Dic.dat")));
    DictRewrite content;
    content.appended.push_back(entryOf("dog", "2"));
    QVERIFY(Dictionary().rewrite([&](DictFile *) -> std::optional<DictRewrite> { return content; }));
    QVERIFY(QFileInfo(QStringLiteral("Dic.dat")).isSymLink());
    QCOMPARE(Fixture::readFile("real/Dic.dat"), Fixture::records({{"cat", "1"}, {"dog", "2"}}));
    QCOMPARE(modeOf("real/Dic.dat"), mode_t(0640));
    QCOMPARE(QDir(QStringLiteral("real")).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Dic.dat")});
}

void TestDictRewrite::newFileGetsModeLessUmask()
{
    ScratchDir dir;
    const mode_t mask = ::umask(027);
    DictRewrite content;
    content.appended.push_back(entryOf("dog", "2"));
    const bool written = Dictionary().rewrite([&](DictFile *) -> std::optional<DictRewrite> { return content; });
    ::umask(mask);
    QVERIFY(written);
    QCOMPARE(modeOf("Dic.dat"), mode_t(0640));
}

void TestDictRewrite::failedWriteLeavesTheFile()
{
    ScratchDir dir;
    const QByteArray before = Fixture::records({{"cat", "1"}, {"dog", "2"}}) + "stray";
    Fixture::writeFile(before);
    DictRewrite content;
    content.translations = {{0, "one"}};
    for (int i = 0; i < 100; ++i)
        content.appended.push_back(entryOf("w" + std::to_string(i), "t"));

    // The new file may not grow past 10 records: its write fails part-way with "Disk full".
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    rlimit lowered = limit;
    lowered.rlim_cur = 10 * DictEntry::RecordSize;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &lowered), 0);
    int code = 0;
    try {
        Dictionary().rewrite([&](DictFile *) -> std::optional<DictRewrite> { return content; });
    } catch (const DictIoError &failure) {
        code = failure.code();
    }
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previous);
    QCOMPARE(code, int(DictIoError::DiskFull));
    QCOMPARE(Fixture::readFile(), before);
    QCOMPARE(filesHere(), QStringList{QStringLiteral("Dic.dat")});
}

void TestDictRewrite::readOnlyOpenReadsAndRefusesWrites()
{
    ScratchDir dir;
    Fixture::writeFile(Fixture::records({{"cat", "1"}}) + "xyz");
    QCOMPARE(::chmod("Dic.dat", 0444), 0);
    DictFile file = Dictionary().openForReading();
    QCOMPARE(file.count(), 1);
    QCOMPARE(file.readEntry().word(), std::string_view("cat"));
    QCOMPARE(file.readStrayBytes(), std::string("xyz"));
    QCOMPARE(file.position(), 1);
    QVERIFY_THROWS_EXCEPTION(DictIoError, file.writeEntry(entryOf("dog", "2")));
    file.close();
    QCOMPARE(Fixture::readFile(), Fixture::records({{"cat", "1"}}) + "xyz");

    Fixture::writeFile(QByteArray(), "Empty.dat");
    DictFile empty;
    empty.openForReading("Empty.dat");
    QCOMPARE(empty.readStrayBytes(), std::string());
    QVERIFY_THROWS_EXCEPTION(DictIoError, empty.openForReading("Missing.dat"));
    QVERIFY(!empty.isOpen());
}

void TestDictRewrite::rawLengthBytes()
{
    DictEntry entry = entryOf("cat", "kot");
    QCOMPARE(entry.wordLengthByte(), 3u);
    QCOMPARE(entry.translationLengthByte(), 3u);
    entry.bytes()[0] = 200;
    entry.bytes()[51] = 255;
    QCOMPARE(entry.wordLengthByte(), 200u);
    QCOMPARE(entry.translationLengthByte(), 255u);
    QCOMPARE(entry.word().size(), DictEntry::WordCapacity);
    QCOMPARE(entry.translation().size(), DictEntry::TranslationCapacity);
}

QTEST_GUILESS_MAIN(TestDictRewrite)
#include "tst_dictrewrite.moc"
