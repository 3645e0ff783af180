// What a paste puts into the search box and the translation box: the search box takes the
// first line without its line break or other control characters, the translation box keeps
// its line breaks; both fold the characters the file lacks first, and refuse a text that
// still holds one it cannot store. A paste into the search box runs the look-up as typing does.

#include "support/dictfixture.h"
#include "ui/searchbox.h"
#include "ui/translationbox.h"
#include "windowsupport/mainwindowfixture.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>

using Fixture::cp1251;

namespace {
// A combining mark: a character of its own that is drawn over the letter before it. With it
// inside, "замок" is six characters long and has to come out as five.
const QString Acute = QStringLiteral("\u0301");

// The ways a text can reach the search box. All but Drop read the clipboard; a drop brings the
// text in its own data.
enum class How { Keys, ShiftInsert, ContextMenu, Drop };
} // namespace

// Lets How be a column type, for addColumn and QFETCH. The macro specialises a Qt template, so it
// has to stand outside the namespace above.
Q_DECLARE_METATYPE(How)

class TestPaste : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test finds the rows of a test by name, the test's own name with _data behind it, so the
    // two are renamed together.
    void searchBox_data();
    void searchBox();
    void everyWayOfPasting_data();
    void everyWayOfPasting();
    void translationBox_data();
    void translationBox();
    void pasteRunsTheLookUp();
};

// "before" is in the box and selected when the paste comes, so "after" holds the old text only
// where the paste puts in nothing.
void TestPaste::searchBox_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("after");

    // Only the line break goes: the space before it belongs to the first line and stays.
    QTest::newRow("a word with a space and a line break, as a double click selects it") << ""
                                                                                        << "hello \n"
                                                                                        << "hello ";
    QTest::newRow("two lines, Windows line breaks") << ""
                                                    << "hello\r\nworld"
                                                    << "hello";
    QTest::newRow("two lines, an old Mac line break") << ""
                                                      << "hello\rworld"
                                                      << "hello";
    QTest::newRow("a Unicode line separator") << "" << QStringLiteral("hello\u2028world") << "hello";
    // The first line ends before its first character, so there is nothing to insert, and the
    // selected "cat" is kept rather than replaced by an empty text.
    QTest::newRow("an empty first line pastes nothing") << "cat"
                                                        << "\nhello"
                                                        << "cat";
    QTest::newRow("spaces stay where they are") << ""
                                                << "  two words  "
                                                << "  two words  ";
    // The letters close up with no space in place of the tab. U+0098 and U+007F lie outside the
    // range below the space, so a check for that range alone would let them through.
    QTest::newRow("a tab and other control characters are dropped")
        << "" << QStringLiteral("a\tb\u0007c\u0098d\u007f") << "abcd";
    QTest::newRow("café is folded to cafe") << "" << QStringLiteral("café") << "cafe";
    QTest::newRow("a stress mark is dropped")
        << "" << (QStringLiteral("за") + Acute + QStringLiteral("мок")) << QStringLiteral("замок");
    QTest::newRow("a non-breaking hyphen becomes a hyphen") << "" << QStringLiteral("e\u2011mail") << "e-mail";
    // One character that cannot be folded is enough: not even the storable part before it is put
    // in, and the selected "cat" survives.
    QTest::newRow("still unstorable after folding: refused whole") << "cat" << QStringLiteral("naïve 中") << "cat";
    QTest::newRow("a Chinese word is refused") << "" << QStringLiteral("中文") << "";
    // Too long a text is shortened, not refused.
    QTest::newRow("longer than 50 characters is cut to 50") << "" << QString(60, u'w') << QString(50, u'w');
    // 49 letters, "é" and "x" make 51 characters. The "é" becomes "e" in the fiftieth place, and
    // "x" is cut off.
    QTest::newRow("folded before it is cut")
        << "" << (QString(49, u'w') + QStringLiteral("éx")) << (QString(49, u'w') + "e");
    QTest::newRow("the paste replaces the selected text, Ctrl having selected it all") << "old"
                                                                                       << "new\n"
                                                                                       << "new";
}

void TestPaste::searchBox()
{
    QFETCH(QString, before);
    QFETCH(QString, pasted);
    QFETCH(QString, after);
    // Made before the file is written and the window opened. Locals go in reverse order, so it
    // also outlives the window.
    ScratchDir dir;
    Fixture::writeFile(QByteArray());
    MainWindowFixture w;
    QVERIFY(w.show());
    w.form.searchBox()->setText(before);
    QGuiApplication::clipboard()->setText(pasted);
    // Ctrl goes down first, which selects the whole search text, then V.
    QTest::keyPress(w.form.searchBox(), Qt::Key_Control);
    QTest::keyClick(w.form.searchBox(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyRelease(w.form.searchBox(), Qt::Key_Control, Qt::ControlModifier);
    QCOMPARE(w.form.searchBox()->text(), after);
    // A paste that is refused or cut short is silent: no row leads to an event at the notifier.
    QCOMPARE(w.notifier.events, QStringList());
}

void TestPaste::everyWayOfPasting_data()
{
    QTest::addColumn<How>("how");
    QTest::newRow("Ctrl+V") << How::Keys;
    QTest::newRow("Shift+Insert") << How::ShiftInsert;
    QTest::newRow("the context menu's Paste") << How::ContextMenu;
    QTest::newRow("a drop from another program") << How::Drop;
}

// One text goes in by each way and must come out the same, so a way that bypassed the box's own
// handling would show up here.
void TestPaste::everyWayOfPasting()
{
    QFETCH(How, how);
    ScratchDir dir;
    Fixture::writeFile(QByteArray());
    MainWindowFixture w;
    QVERIFY(w.show());
    SearchBox *box = w.form.searchBox();
    // Needs all three rules at once: "é" is folded, the second line is dropped and the space
    // before the line break stays, which gives "cafe ".
    const QString text = QStringLiteral("café \nau lait");
    QGuiApplication::clipboard()->setText(text);
    switch (how) {
    case How::Keys:
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        break;
    case How::ShiftInsert:
        QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case How::ContextMenu: {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), box->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(box, &event);
        // sendEvent returns only when the handler has, so the menu is found here only if the box
        // opens it without waiting for a choice.
        QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QAction *paste = SearchBox::pasteActionOf(*menu);
        QVERIFY(paste);
        // Triggering the action from code does not close the menu, so it is closed by hand and no
        // popup is left over for the next row.
        paste->trigger();
        menu->close();
        break;
    }
    // The events are sent in the order of a real drag: enter, move, drop. They hold only a pointer
    // to the data, which therefore has to outlive the last of them.
    case How::Drop: {
        QMimeData data;
        data.setText(text);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(box, &enter);
        QDragMoveEvent move(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(box, &move);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(box, &drop);
        break;
    }
    }
    QCOMPARE(box->text(), QStringLiteral("cafe "));
}

// The box starts empty in each row, so there is no "before" column and a refused paste leaves an
// empty text.
void TestPaste::translationBox_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("after");

    // "\r\n" counts as one break and a lone "\r" as another, so three lines come out with no empty
    // one between them.
    QTest::newRow("line breaks stay, as the box's own") << "кот\r\nкошка\rкиса" << QStringLiteral("кот\nкошка\nкиса");
    QTest::newRow("a stress mark is dropped")
        << (QStringLiteral("уда") + Acute + QStringLiteral("р\n")) << QStringLiteral("удар\n");
    QTest::newRow("café is folded, the line break kept")
        << QStringLiteral("café\nкафе") << QStringLiteral("cafe\nкафе");
    QTest::newRow("a Unicode hyphen becomes a hyphen")
        << QStringLiteral("северо\u2010запад") << QStringLiteral("северо-запад");
    QTest::newRow("still unstorable after folding: refused whole") << QStringLiteral("кот 中") << "";
}

void TestPaste::translationBox()
{
    QFETCH(QString, pasted);
    QFETCH(QString, after);
    ScratchDir dir;
    MainWindowFixture w;
    QVERIFY(w.show());
    w.form.translationBox()->setFocus(Qt::TabFocusReason);
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(w.form.translationBox(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(w.form.translationBox()->text(), after);
}

void TestPaste::pasteRunsTheLookUp()
{
    ScratchDir dir;
    // "cafe" is the whole of the first word and the beginning of the second, so one paste checks
    // both the list and the translation. The stored words have no accent: the paste must be folded
    // before the look-up to match them.
    Fixture::writeFile(Fixture::records({{"cafe", cp1251("кафе")}, {"cafeteria", cp1251("столовая")}}));
    MainWindowFixture w;
    QVERIFY(w.show());
    QGuiApplication::clipboard()->setText(QStringLiteral("café\n"));
    QTest::keyClick(w.form.searchBox(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(w.listed(), (QStringList{"cafe", "cafeteria"}));
    QCOMPARE(w.form.translationBox()->text(), QStringLiteral("кафе"));
    QCOMPARE(w.form.windowTitle(), QStringLiteral("3"));
}

QTEST_MAIN(TestPaste)
#include "tst_paste.moc"
