// The action button: appending a new entry, rewriting the translation of a stored one, the
// messages it shows, the failures it reports, and the cleared window it leaves behind.
// Every case is checked on the bytes of Dic.dat.

#include "support/dictfixture.h"
#include "support/leftondisk.h"
#include "support/recordedevents.h"
#include "ui/searchbox.h"
#include "ui/translationbox.h"
#include "ui/wordlist.h"
#include "windowsupport/mainwindowfixture.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTest>

using Fixture::cp1251;
using Answer = RecordingNotifier::Answer;

namespace {
// Bytes in one record: a length byte and up to 50 characters for the word, then at offset 51 a
// length byte and up to 250 characters for the translation, so 1 + 50 + 1 + 250 = 302. Records
// follow each other without a gap, and record n, counted from 0, starts at n * 302.
constexpr qsizetype RecordSize = 302;

// Replaces the translation box's text by typing, after moving there as Tab would, so the
// input language stays as it is and what is typed arrives unchanged. Lines are separated by
// Enter.
void typeTranslation(MainWindow &form, const QString &text)
{
    form.translationBox()->setFocus(Qt::TabFocusReason);
    // Selects all, so the first character typed replaces the old text. With an empty `text`
    // nothing is typed and the old translation stays, which is why callers whose rows may be empty
    // test for that first.
    QTest::keyClick(form.translationBox(), Qt::Key_A, Qt::ControlModifier);
    // "one\ntwo\n" splits into "one", "two" and an empty piece, which gives two Enters and nothing
    // typed after the last one.
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(form.translationBox(), Qt::Key_Return);
        QTest::keyClicks(form.translationBox(), lines[i]);
    }
}

// The user clicks into the translation box once more before storing, which switches the
// input language to Russian, so the end of the command has something to switch back.
void clickIntoTranslation(MainWindow &form, const InputLanguage &language)
{
    // The click goes to the viewport, the child widget that receives the mouse events of a text
    // box.
    QTest::mouseClick(form.translationBox()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    // A failure here returns from this helper only; the calling test is marked as failed but runs
    // on.
    QCOMPARE(language.current(), InputLanguage::Russian);
}

// `record` with its translation replaced: length byte and characters, nothing else.
QByteArray withTranslation(QByteArray record, const std::string &translation)
{
    // The length has to fit its byte and the field, so at most 250. For "ptica" byte 51 becomes 5
    // and bytes 52 to 56 are replaced by as many new ones, so the record keeps its 302 bytes.
    // `record` is a copy, and the caller's own bytes stay as they were.
    record[51] = char(translation.size());
    record.replace(52, qsizetype(translation.size()), translation.data(), qsizetype(translation.size()));
    return record;
}

QByteArray place(const QByteArray &file, qsizetype record)
{
    // Counts from 0, unlike the record number the window shows: place(file, 1) is bytes 302 to
    // 603, the record shown as "2". Past the end the result is empty.
    return file.mid(record * RecordSize, RecordSize);
}

// What the window shows, taken while a box is open.
struct Screen
{
    QString search;
    QStringList words;
    QString translation;
    QString caption;
    QString title;
    // The dictionary's bytes at that same moment, which tell whether a box opened before or after
    // the write.
    QByteArray file;
};

Screen screenOf(const MainWindowFixture &w)
{
    // The values follow the order of the fields in Screen; four of them are QString, so two
    // swapped ones would still compile.
    return {w.form.searchBox()->text(),    w.listed(),           w.form.translationBox()->text(),
            w.form.actionButton()->text(), w.form.windowTitle(), Fixture::readFile()};
}
} // namespace

// The tests share a pattern: write Dic.dat, bring the window to a caption through a look-up and
// typing, click the action button, then compare the recorded events, the file's bytes and the
// window. ScratchDir is made first in each run, so it outlives the window and no run sees
// another's dictionary.
class TestAddChange : public QObject
{
    Q_OBJECT

private slots:
    void changeRewritesTheRecordInPlace();
    void appendWritesANewRecordAtTheEnd_data();
    void appendWritesANewRecordAtTheEnd();
    void appendCreatesAMissingDictionary_data();
    void appendCreatesAMissingDictionary();
    void changeRewritesOnlyTheFirstOfTwo();
    void changeComparesWordsExactly_data();
    void changeComparesWordsExactly();
    void changeWithEmptySearchBox_data();
    void changeWithEmptySearchBox();
    void noCaptionAsksForAWord_data();
    void noCaptionAsksForAWord();
    void failuresChangeNothingElse_data();
    void failuresChangeNothingElse();
    void buttonDoesWhatTheWindowHolds_data();
    void buttonDoesWhatTheWindowHolds();

private:
    static void verifyCleared(const MainWindowFixture &w);
};

// The state a finished command leaves. It needs a shown, active window, as the search box must
// have the focus, and the language must be English again even where the test switched it to
// Russian just before the click.
void TestAddChange::verifyCleared(const MainWindowFixture &w)
{
    QCOMPARE(w.form.searchBox()->text(), QString());
    QVERIFY(w.form.searchBox()->hasFocus());
    QCOMPARE(w.listed(), QStringList());
    QCOMPARE(w.form.translationBox()->text(), QString());
    QCOMPARE(w.form.actionButton()->text(), QString());
    QCOMPARE(w.language.current(), InputLanguage::English);
}

void TestAddChange::changeRewritesTheRecordInPlace()
{
    ScratchDir dir;
    // The third argument makes the leftover bytes of each record recognisable, so a rewrite that
    // also padded or wiped them would show up in the comparison.
    const QByteArray apple = Fixture::untidyRecord("apple", cp1251("яблоко"), 'a');
    const QByteArray bird = Fixture::untidyRecord("bird", cp1251("птица, пташка"), 'b');
    // Length bytes beyond their fields: any read of this record would have to cut them.
    QByteArray cat(RecordSize, 'c');
    // 200 is more than the 50 characters a word can have, and 255 more than the 250 of a
    // translation.
    cat[0] = char(200);
    cat[51] = char(255);
    const QByteArray before = apple + bird + cat;
    Fixture::writeFile(before);

    MainWindowFixture w;
    QVERIFY(w.show());
    QTest::keyClicks(w.form.searchBox(), "bird");
    QCOMPARE(w.form.translationBox()->text(), QStringLiteral("птица, пташка"));
    // Picking the word from the list is what makes the later edit a change. A translation edited
    // right after the look-up alone would be added as a new entry.
    QVERIFY(w.clickWord("bird"));
    typeTranslation(w.form, "ptica");
    QCOMPARE(w.form.actionButton()->text(), QStringLiteral("Change"));
    clickIntoTranslation(w.form, w.language);

    QHash<QString, Screen> seen;
    // Runs as each event is recorded, while the command is still in progress. The event's text is
    // the key, so a repeated event would overwrite the earlier screen; here the two differ.
    w.notifier.onEvent = [&](const QString &event) { seen.insert(event, screenOf(w)); };
    QTest::mouseClick(w.form.actionButton(), Qt::LeftButton);

    QCOMPARE(w.notifier.events, (QStringList{"beep", Events::Corrected}));
    // The beep comes before the record's number is shown and before anything is written.
    QCOMPARE(seen["beep"].search, QStringLiteral("bird"));
    QCOMPARE(seen["beep"].file, before);
    // While the message is shown, the search box holds the record's number, its look-up has
    // emptied the window and set the title, and the record is already rewritten.
    const Screen &atMessage = seen[Events::Corrected];
    // bird is the second record, and the number shown counts from 1.
    QCOMPARE(atMessage.search, QStringLiteral("2"));
    QCOMPARE(atMessage.words, QStringList());
    QCOMPARE(atMessage.translation, QString());
    // Three records and one: a change leaves the count alone.
    QCOMPARE(atMessage.title, QStringLiteral("4"));
    QCOMPARE(atMessage.file, Fixture::readFile());

    const QByteArray after = Fixture::readFile();
    // Still 3 * 302 bytes, so nothing was appended or cut off.
    QCOMPARE(after.size(), 906);
    QCOMPARE(place(after, 0), apple);
    // The new text's length byte and characters; the bytes after it keep what the record had.
    QCOMPARE(place(after, 1), withTranslation(bird, "ptica"));
    // The record with the impossible lengths comes back byte for byte, so the command wrote to its
    // own record only.
    QCOMPARE(place(after, 2), cat);
    QCOMPARE(w.form.windowTitle(), QStringLiteral("4"));
    verifyCleared(w);
}

void TestAddChange::appendWritesANewRecordAtTheEnd_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("translation");
    QTest::addColumn<QByteArray>("appended");
    QTest::addColumn<QString>("title");

    const QByteArray three =
        Fixture::records({{"apple", cp1251("яблоко")}, {"bird", cp1251("птица")}, {"cat", cp1251("кот")}});
    const QByteArray four = three + Fixture::record("eel", cp1251("угорь"));

    // Three records and the new one make 4, so the title ends at 5.
    QTest::newRow("dog after three records") << three << "dog"
                                             << "sobaka" << Fixture::record("dog", "sobaka") << "5";
    // The file has 4 * 302 + 100 = 1308 bytes. The new record starts at 1208, over the stray
    // bytes, and being longer than they are it leaves none behind. Five records then give the
    // title 6.
    QTest::newRow("over 100 stray bytes after four records") << four + QByteArray(100, 'z') << "dog"
                                                             << "sobaka" << Fixture::record("dog", "sobaka") << "6";
    // The word is not clicked in the list, so the button reads Add and the file ends up with two
    // birds.
    QTest::newRow("a stored word edited right after its look-up is stored again")
        << three << "bird"
        << "vorobey" << Fixture::record("bird", "vorobey") << "5";
    // Each Enter takes two bytes in the record, so these 8 typed characters are stored as 10.
    QTest::newRow("line breaks stored as 13 10") << three << "dog"
                                                 << "one\ntwo\n"
                                                 << Fixture::record("dog", "one\r\ntwo\r\n") << "5";
    // The longest translation the field can hold: it fills the record to its last byte.
    QTest::newRow("translation of 250 characters stored whole")
        << three << "dog" << QString(250, u'w') << Fixture::record("dog", std::string(250, 'w')) << "5";
    // The longest word: it fills bytes 1 to 50, right up to the translation's length byte.
    QTest::newRow("word of 50 characters stored whole")
        << three << QString(50, u'q') << "x" << Fixture::record(std::string(50, 'q'), "x") << "5";
}

void TestAddChange::appendWritesANewRecordAtTheEnd()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, search);
    QFETCH(QString, translation);
    QFETCH(QByteArray, appended);
    QFETCH(QString, title);

    ScratchDir dir;
    Fixture::writeFile(before);
    MainWindowFixture w;
    QVERIFY(w.show());
    QTest::keyClicks(w.form.searchBox(), search);
    // Kept from the look-up, to show below that the title has not moved on while the message is
    // open.
    const QString titleOfLookup = w.form.windowTitle();
    typeTranslation(w.form, translation);
    QCOMPARE(w.form.actionButton()->text(), QStringLiteral("Add"));
    clickIntoTranslation(w.form, w.language);

    QHash<QString, Screen> seen;
    w.notifier.onEvent = [&](const QString &event) { seen.insert(event, screenOf(w)); };
    QTest::mouseClick(w.form.actionButton(), Qt::LeftButton);

    QCOMPARE(w.notifier.events, QStringList{Events::Added});
    // Integer division drops an incomplete record at the end: 1308 / 302 gives 4, and 4 * 302 =
    // 1208 bytes are kept.
    const qsizetype whole = before.size() / RecordSize * RecordSize;
    const QByteArray expected = before.left(whole) + appended;
    // The bytes are compared while the message is still open, so the entry must be on disk before
    // the user is told of it.
    QCOMPARE(seen[Events::Added].file, expected);
    // The title is counted again only once the message is closed.
    QCOMPARE(seen[Events::Added].title, titleOfLookup);
    QCOMPARE(Fixture::readFile(), expected);
    QCOMPARE(w.form.windowTitle(), title);
    verifyCleared(w);
}

void TestAddChange::appendCreatesAMissingDictionary_data()
{
    QTest::addColumn<bool>("existedAtLookup");

    QTest::newRow("creating it was declined at the look-up") << false;
    QTest::newRow("removed after the look-up") << true;
}

void TestAddChange::appendCreatesAMissingDictionary()
{
    QFETCH(bool, existedAtLookup);

    ScratchDir dir;
    MainWindowFixture w;
    QVERIFY(w.show());
    if (existedAtLookup) {
        // Written before the typing, so the look-up finds a dictionary and has nothing to ask.
        Fixture::writeFile(Fixture::record("apple", "a"));
    } else {
        // The answer is set before the typing, because the look-up asks about the missing
        // dictionary at once and closing that box declines to create it.
        w.notifier.warningAnswers = {Answer::CloseButton};
    }
    QTest::keyClicks(w.form.searchBox(), "dog");
    // Drops what the look-up itself reported, so the events compared below come from the click
    // alone.
    w.notifier.take();
    typeTranslation(w.form, "sobaka");
    QCOMPARE(w.form.actionButton()->text(), QStringLiteral("Add"));
    // Removes the file in the row that had one; in the other there is nothing to remove, and the
    // result is ignored.
    QFile::remove("Dic.dat");

    QTest::mouseClick(w.form.actionButton(), Qt::LeftButton);

    // The file is made and announced first, then the entry is added to it. The old apple record
    // does not return.
    QCOMPARE(w.notifier.events, (QStringList{Events::FileIsMade, Events::Added}));
    QCOMPARE(Fixture::readFile(), Fixture::record("dog", "sobaka"));
    // One record in the new file, plus one.
    QCOMPARE(w.form.windowTitle(), QStringLiteral("2"));
    verifyCleared(w);
}

void TestAddChange::changeRewritesOnlyTheFirstOfTwo()
{
    ScratchDir dir;
    // bird is both the second and the fourth record, with different translations to tell them
    // apart.
    const QByteArray before = Fixture::records(
        {{"apple", cp1251("яблоко")}, {"bird", cp1251("птица")}, {"cat", cp1251("кот")}, {"bird", cp1251("пташка")}});
    Fixture::writeFile(before);
    MainWindowFixture w;
    QVERIFY(w.show());
    QTest::keyClicks(w.form.searchBox(), "bird");
    // Typing the word shows the translation of the last bird, while the click on the list below
    // shows that of the first.
    QCOMPARE(w.form.translationBox()->text(), QStringLiteral("пташка"));
    QVERIFY(w.clickWord("bird"));
    QCOMPARE(w.form.translationBox()->text(), QStringLiteral("птица"));
    typeTranslation(w.form, "vorobey");

    QString numberShown;
    // The number has to be caught while the message is open, as the search box is emptied
    // afterwards.
    w.notifier.onEvent = [&](const QString &event) {
        if (event == Events::Corrected)
            numberShown = w.form.searchBox()->text();
    };
    QTest::mouseClick(w.form.actionButton(), Qt::LeftButton);

    QCOMPARE(w.notifier.events, (QStringList{"beep", Events::Corrected}));
    QCOMPARE(numberShown, QStringLiteral("2"));
    QByteArray expected = before;
    // Replaces bytes 302 to 603, the second record. "vorobey" has 7 characters and covers all 5 of
    // the old translation, so a freshly made record equals the rewritten one.
    expected.replace(RecordSize, RecordSize, Fixture::record("bird", "vorobey"));
    QCOMPARE(Fixture::readFile(), expected);
    verifyCleared(w);
}

void TestAddChange::changeComparesWordsExactly_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QByteArray>("atLookup");
    QTest::addColumn<QByteArray>("atClick");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QStringList>("events");

    // The three words differ only in a capital letter or a trailing space, and each pair below
    // differs in just one of these.
    const QByteArray cat = Fixture::record("cat", cp1251("кот"));
    const QByteArray capital = Fixture::record("Cat", cp1251("Кот"));
    const QByteArray spaced = Fixture::record("cat ", cp1251("кот с пробелом"));

    // cat comes first, so a comparison that ignored case or trimmed would rewrite it.
    QTest::newRow("Cat rewrites Cat and not the cat before it")
        << "Cat" << cat + capital << cat + capital << cat + withTranslation(capital, "new")
        << QStringList{"beep", Events::Corrected};
    // At the click only cat is left. It does not equal Cat, so there is no beep, no message and no
    // write.
    QTest::newRow("Cat leaves cat alone") << "Cat" << cat + capital << cat << cat << QStringList{};
    QTest::newRow("cat and a space rewrites that record and not cat")
        << "cat " << cat + spaced << cat + spaced << cat + withTranslation(spaced, "new")
        << QStringList{"beep", Events::Corrected};
    // The same for the trailing space: without an exact match the file keeps its one record.
    QTest::newRow("cat and a space leaves cat alone") << "cat " << cat + spaced << cat << cat << QStringList{};
}

void TestAddChange::changeComparesWordsExactly()
{
    QFETCH(QString, search);
    QFETCH(QByteArray, atLookup);
    QFETCH(QByteArray, atClick);
    QFETCH(QByteArray, expected);
    QFETCH(QStringList, events);

    ScratchDir dir;
    Fixture::writeFile(atLookup);
    MainWindowFixture w;
    QVERIFY(w.show());
    QTest::keyClicks(w.form.searchBox(), search);
    // Already the look-up keeps them apart: typing "Cat" lists no cat, and "cat " lists only the
    // word with the space.
    QCOMPARE(w.listed(), QStringList{search});
    QVERIFY(w.clickWord(search));
    typeTranslation(w.form, "new");
    QCOMPARE(w.form.actionButton()->text(), QStringLiteral("Change"));
    // Another program leaves only cat in the dictionary.
    Fixture::writeFile(atClick);

    QTest::mouseClick(w.form.actionButton(), Qt::LeftButton);

    // In the rows without a match this is an empty list, yet the window is cleared just the same.
    QCOMPARE(w.notifier.events, events);
    QCOMPARE(Fixture::readFile(), expected);
    verifyCleared(w);
}

void TestAddChange::changeWithEmptySearchBox_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QStringList>("events");

    const QByteArray apple = Fixture::record("apple", cp1251("яблоко"));
    const QByteArray cat = Fixture::record("cat", cp1251("кот"));
    // An empty word is compared like any other, so with an empty search box the command finds the
    // record whose word has length 0.
    QTest::newRow("the record with the empty word is rewritten")
        << apple + Fixture::record("", "old") + cat << apple + Fixture::record("", "new") + cat
        << QStringList{"beep", Events::Corrected};
    QTest::newRow("no record with the empty word: nothing written") << apple + cat << apple + cat << QStringList{};
}

void TestAddChange::changeWithEmptySearchBox()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, expected);
    QFETCH(QStringList, events);

    ScratchDir dir;
    Fixture::writeFile(before);
    MainWindowFixture w;
    QVERIFY(w.show());
    // Nothing was looked up, and text in the translation box with an empty search box gives the
    // caption Change, not Add.
    typeTranslation(w.form, "new");
    QCOMPARE(w.form.actionButton()->text(), QStringLiteral("Change"));

    QTest::mouseClick(w.form.actionButton(), Qt::LeftButton);

    QCOMPARE(w.notifier.events, events);
    QCOMPARE(Fixture::readFile(), expected);
    QCOMPARE(w.form.searchBox()->text(), QString());
    QVERIFY(w.form.searchBox()->hasFocus());
    if (events.isEmpty()) {
        // The search box was empty already, so no look-up runs to clear the window.
        QCOMPARE(w.form.translationBox()->text(), QStringLiteral("new"));
        QCOMPARE(w.form.actionButton()->text(), QStringLiteral("Change"));
        QCOMPARE(w.form.windowTitle(), QStringLiteral("TarloDictionary"));
    } else {
        // The record's number went into the search box, and emptying it again cleared all.
        QCOMPARE(w.form.translationBox()->text(), QString());
        QCOMPARE(w.form.actionButton()->text(), QString());
        // Three records and one, counted by the look-up that the record's number started.
        QCOMPARE(w.form.windowTitle(), QStringLiteral("4"));
    }
}

void TestAddChange::noCaptionAsksForAWord_data()
{
    QTest::addColumn<bool>("withDictionary");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("translation");

    // Nothing has been typed and no file exists, so this row also shows that the click does not
    // create one.
    QTest::newRow("fresh window, no dictionary") << false << ""
                                                 << "";
    QTest::newRow("new word typed without a translation") << true << "dog"
                                                          << "";
    QTest::newRow("translation typed and erased again") << true << ""
                                                        << "x";
}

void TestAddChange::noCaptionAsksForAWord()
{
    QFETCH(bool, withDictionary);
    QFETCH(QString, search);
    QFETCH(QString, translation);

    ScratchDir dir;
    const QByteArray file = Fixture::record("apple", cp1251("яблоко"));
    if (withDictionary)
        Fixture::writeFile(file);
    MainWindowFixture w;
    QVERIFY(w.show());
    QTest::keyClicks(w.form.searchBox(), search);
    if (!translation.isEmpty()) {
        typeTranslation(w.form, translation);
        // One Backspace is enough for the single character of the row; a longer translation would
        // leave text behind and with it a caption.
        QTest::keyClick(w.form.translationBox(), Qt::Key_Backspace);
    }
    QCOMPARE(w.form.actionButton()->text(), QString());
    const QString title = w.form.windowTitle();

    QTest::mouseClick(w.form.actionButton(), Qt::LeftButton);

    QCOMPARE(w.notifier.events, QStringList{Events::EnterWord});
    // The command ends before it touches the disk: a missing dictionary stays missing.
    QCOMPARE(Fixture::exists(), withDictionary);
    if (withDictionary)
        QCOMPARE(Fixture::readFile(), file);
    QCOMPARE(w.form.searchBox()->text(), search);
    QCOMPARE(w.form.windowTitle(), title);
    // Only a command that went through moves the focus to the search box; this one leaves it where
    // the click put it.
    QVERIFY(!w.form.searchBox()->hasFocus());
}

void TestAddChange::failuresChangeNothingElse_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("translation"); // typed only when not empty
    QTest::addColumn<QString>("caption");
    // A LeftOnDisk::What stored as an int and cast back in the test: the state Dic.dat is put into
    // between the look-up and the click.
    QTest::addColumn<int>("atClick");
    QTest::addColumn<QStringList>("events");

    // The missing file is made anew and announced, and only then does the search for bird run past
    // the end of the empty file.
    QTest::newRow("change, Dic.dat removed")
        << "bird"
        << ""
        << "Change" << int(LeftOnDisk::Missing) << QStringList{Events::FileIsMade, Events::ReadBeyondEnd};
    QTest::newRow("change, Dic.dat emptied")
        << "bird"
        << ""
        << "Change" << int(LeftOnDisk::Empty) << QStringList{Events::ReadBeyondEnd};
    // 100 bytes are less than one record of 302, so the first read already fails as it does on an
    // empty file.
    QTest::newRow("change, Dic.dat shorter than a record")
        << "bird"
        << ""
        << "Change" << int(LeftOnDisk::Short) << QStringList{Events::ReadBeyondEnd};
    // A directory under that name cannot be opened as a file, so the command stops before it
    // reads.
    QTest::newRow("change, Dic.dat is a directory")
        << "bird"
        << ""
        << "Change" << int(LeftOnDisk::Directory) << QStringList{Events::AccessDenied};
    QTest::newRow("add, Dic.dat is a directory")
        << "dog"
        << "sobaka"
        << "Add" << int(LeftOnDisk::Directory) << QStringList{Events::AccessDenied};
}

void TestAddChange::failuresChangeNothingElse()
{
    QFETCH(QString, search);
    QFETCH(QString, translation);
    QFETCH(QString, caption);
    QFETCH(int, atClick);
    QFETCH(QStringList, events);

    ScratchDir dir;
    // A sound dictionary for the look-up, which gives the button its caption. The damage is done
    // afterwards, so the failure arises in the command itself.
    Fixture::writeFile(Fixture::records({{"apple", cp1251("яблоко")}, {"bird", cp1251("птица")}}));
    MainWindowFixture w;
    QVERIFY(w.show());
    QTest::keyClicks(w.form.searchBox(), search);
    if (!translation.isEmpty())
        typeTranslation(w.form, translation);
    QCOMPARE(w.form.actionButton()->text(), caption);

    const QByteArray shortFile(100, 'x');
    QVERIFY(LeftOnDisk::put(LeftOnDisk::What(atClick), shortFile));
    // The window is recorded after the file was damaged and before the click, so a difference
    // found below can only come from the command.
    const QStringList words = w.listed();
    const QString shown = w.form.translationBox()->text();
    const QString title = w.form.windowTitle();

    QTest::mouseClick(w.form.actionButton(), Qt::LeftButton);

    QCOMPARE(w.notifier.events, events);
    // Checks the disk against the state that was put there, with the same 100 bytes for the short
    // file.
    LeftOnDisk::verifyAfterFailure(LeftOnDisk::What(atClick), shortFile);
    // The command ended at the failure: the window is as it was, and the focus stays with
    // the button the user clicked.
    QCOMPARE(w.form.searchBox()->text(), search);
    QCOMPARE(QApplication::focusWidget(), w.form.actionButton());
    QCOMPARE(w.listed(), words);
    QCOMPARE(w.form.translationBox()->text(), shown);
    QCOMPARE(w.form.actionButton()->text(), caption);
    QCOMPARE(w.form.windowTitle(), title);
}

void TestAddChange::buttonDoesWhatTheWindowHolds_data()
{
    QTest::addColumn<MainWindow::Action>("action");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("otherCaption");
    QTest::addColumn<QStringList>("events");
    // Records on disk after the click, starting from one: only Add raises it to 2.
    QTest::addColumn<int>("records");

    QTest::newRow("nothing, whatever the button reads") << MainWindow::Action::None << ""
                                                        << "Add" << QStringList{Events::EnterWord} << 1;
    QTest::newRow("add, whatever the button reads") << MainWindow::Action::Add << "Add"
                                                    << "Change" << QStringList{Events::Added} << 2;
    QTest::newRow("change, whatever the button reads") << MainWindow::Action::Change << "Change"
                                                       << "Add" << QStringList{"beep", Events::Corrected} << 1;
}

void TestAddChange::buttonDoesWhatTheWindowHolds()
{
    QFETCH(MainWindow::Action, action);
    QFETCH(QString, caption);
    QFETCH(QString, otherCaption);
    QFETCH(QStringList, events);
    QFETCH(int, records);

    ScratchDir dir;
    Fixture::writeFile(Fixture::record("cat", cp1251("кот")));
    MainWindowFixture w;
    w.form.searchBox()->setText(QStringLiteral("cat"));
    w.form.translationBox()->setText(QStringLiteral("кошка"));
    // Set last, because filling the two boxes chooses an action as well and would replace one set
    // earlier.
    w.form.setAction(action);
    QCOMPARE(w.form.actionButton()->text(), caption);
    // The caption only shows what the window holds; the button does not read it.
    w.form.actionButton()->setText(otherCaption);

    QTest::mouseClick(w.form.actionButton(), Qt::LeftButton);
    QCOMPARE(w.notifier.events, events);
    // The file's size alone tells the commands apart: Add stores cat a second time and gives 604
    // bytes, while the other two leave 302.
    QCOMPARE(Fixture::readFile().size(), records * RecordSize);
}

QTEST_MAIN(TestAddChange)
#include "tst_addchange.moc"
