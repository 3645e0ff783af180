// The main window as it starts: its controls, places, tab order, the keys that press its
// buttons, typing limits, the error box around every handler.

#include "support/dictfixture.h"
#include "support/typing.h"
#include "ui/searchbox.h"
#include "ui/translationbox.h"
#include "ui/wordlist.h"
#include "windowsupport/mainwindowfixture.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

// Builds the main window anew in each test and checks it from outside, by reading its controls and
// by sending it keys, clicks and pastes. Tests that depend on the focus show the window first,
// because keyboard focus belongs to an active window. Those that type also make a scratch folder,
// and where text goes into the search box an empty dictionary file as well, so that the look-ups
// this starts have a file to read. Expected places and limits are written out as numbers, so a
// change of layout or record size has to be made here too.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void startsEmptyWithoutTouchingTheFile();
    void controlsSitWhereTheyWereLaidOut_data();
    void controlsSitWhereTheyWereLaidOut();
    void resizingMovesNoControl();
    void firstShowingIsCentredOnTheScreen_data();
    void firstShowingIsCentredOnTheScreen();
    void tabRunsThroughTheControlsInOrder();
    void typingIsHeldToTheStoredCapacity_data();
    void typingIsHeldToTheStoredCapacity();
    void pasteIsCutToWhatFits();
    void noButtonIsDefault();
    void keysPressTheFocusedButton_data();
    void keysPressTheFocusedButton();
    void searchBoxSelectsAllWhenEnteredByKeyboard();
};

// No dictionary is written, so a start that read the file would show up as an event and one that
// created it as a file.
void TestMainWindow::startsEmptyWithoutTouchingTheFile()
{
    ScratchDir dir;
    MainWindowFixture w;
    QVERIFY(w.show());
    QCOMPARE(w.form.windowTitle(), QStringLiteral("TarloDictionary"));
    QCOMPARE(w.form.searchBox()->text(), QString());
    QCOMPARE(w.form.wordList()->count(), 0);
    QCOMPARE(w.form.translationBox()->text(), QString());
    QCOMPARE(w.form.actionButton()->text(), QString());
    QCOMPARE(w.form.deleteButton()->text(), QStringLiteral("Delete"));
    QCOMPARE(w.form.exitButton()->text(), QStringLiteral("Выход"));
    QCOMPARE(w.form.aboutButton()->text(), QStringLiteral("About"));
    QCOMPARE(QApplication::focusWidget(), w.form.searchBox());
    QCOMPARE(w.language.current(), InputLanguage::English);
    QVERIFY(!Fixture::exists());
    QCOMPARE(w.notifier.events, QStringList());
    // No close, minimise or maximise box.
    QVERIFY(!(w.form.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint)));
}

void TestMainWindow::controlsSitWhereTheyWereLaidOut_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("place");
    // Places are relative to the form's client area. The controls share the left edge 8 and the
    // right edge 273: 8 + 265 for the boxes, 216 + 57 for the exit button. The list starts at 32,
    // right where the search box ends (8 + 24).
    QTest::newRow("search box") << "searchBox" << QRect(8, 8, 265, 24);
    QTest::newRow("word list") << "wordList" << QRect(8, 32, 265, 121);
    QTest::newRow("translation box") << "translationBox" << QRect(8, 160, 265, 129);
    QTest::newRow("action button") << "actionButton" << QRect(8, 296, 61, 25);
    QTest::newRow("delete button") << "deleteButton" << QRect(72, 296, 61, 25);
    QTest::newRow("about button") << "aboutButton" << QRect(136, 296, 61, 25);
    QTest::newRow("exit button") << "exitButton" << QRect(216, 296, 57, 25);
}

void TestMainWindow::controlsSitWhereTheyWereLaidOut()
{
    QFETCH(QString, control);
    QFETCH(QRect, place);
    MainWindowFixture w;
    // A misspelt name in a row fails here, before the pointer is used.
    QVERIFY(w.control(control));
    QCOMPARE(w.control(control)->geometry(), place);
    // geometry() is relative to the parent, so the places mean what the rows say only if the form
    // itself is the parent.
    QCOMPARE(w.control(control)->parentWidget(), &w.form);
}

void TestMainWindow::resizingMovesNoControl()
{
    MainWindowFixture w;
    w.form.show();
    // The places are taken after showing, so that only the resize below can account for a
    // difference.
    const QRect memo = w.form.translationBox()->geometry();
    const QRect exit = w.form.exitButton()->geometry();
    w.form.resize(600, 500);
    QCOMPARE(w.form.translationBox()->geometry(), memo);
    QCOMPARE(w.form.exitButton()->geometry(), exit);
}

void TestMainWindow::firstShowingIsCentredOnTheScreen_data()
{
    QTest::addColumn<QSize>("size"); // of the client area when first shown
    QTest::addColumn<bool>("nativeFirst");

    QTest::newRow("at its design size: centred as 290 by 359 outside") << QSize(282, 332) << false;
    // The window's own frame is smaller than the design size here, so the design size decides. On
    // a screen of 1920 by 1080, 290 by 359 gives the left edge (1920 - 290) / 2 = 815 and the top
    // (1080 - 359) / 2 = 360.
    QTest::newRow("made smaller: still centred as 290 by 359") << QSize(200, 150) << false;
    // Larger than the design size both ways, so the real frame decides.
    QTest::newRow("made larger: centred by its own frame") << QSize(500, 420) << false;
    QTest::newRow("its native window made before it is shown") << QSize(282, 332) << true;
}

void TestMainWindow::firstShowingIsCentredOnTheScreen()
{
    QFETCH(QSize, size);
    QFETCH(bool, nativeFirst);
    MainWindowFixture w;
    w.form.resize(size);
    // winId() makes the native window at once, so the first showing finds one already there; the
    // centring must not depend on that.
    if (nativeFirst)
        w.form.winId();
    QVERIFY(w.show());
    const QRect area = w.form.screen()->geometry();
    const QSize outer = w.form.frameGeometry().size();
    // The platform has to put a frame around the window, or the test could not tell centring by
    // the frame from centring by the client area.
    QVERIFY(outer != size);
    // expandedTo() takes the larger width and the larger height separately, so the window is
    // centred as at least its design size.
    const QSize centredAs = outer.expandedTo(MainWindow::DesignOuterSize);
    // The window system may move the window some time after the call, so the position is waited
    // for instead of read once.
    QTRY_COMPARE(w.form.frameGeometry().topLeft(),
                 area.topLeft()
                     + QPoint((area.width() - centredAs.width()) / 2, (area.height() - centredAs.height()) / 2));

    // Afterwards it stays where it is left.
    w.form.move(10, 20);
    QTRY_COMPARE(w.form.frameGeometry().topLeft(), QPoint(10, 20));
    // Hiding and showing again must not centre a second time: only the first showing does.
    w.form.hide();
    QVERIFY(w.show());
    QCOMPARE(w.form.frameGeometry().topLeft(), QPoint(10, 20));
}

void TestMainWindow::tabRunsThroughTheControlsInOrder()
{
    MainWindowFixture w;
    QVERIFY(w.show());
    // The exit button comes before Delete and About although it sits to the right of both. The
    // search box has the focus at the start and stands last here, so the final Tab also proves
    // that the order wraps round.
    const QList<QWidget *> order{w.form.wordList(),   w.form.translationBox(), w.form.actionButton(),
                                 w.form.exitButton(), w.form.deleteButton(),   w.form.aboutButton(),
                                 w.form.searchBox()};
    for (QWidget *next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
}

void TestMainWindow::typingIsHeldToTheStoredCapacity_data()
{
    QTest::addColumn<bool>("inSearchBox");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");

    QTest::newRow("search box keeps 50 characters") << true << QString(51, u'a') << QString(50, u'a');
    // Each of these letters is one byte in Windows-1251, so 250 of them fill the 250 bytes of the
    // stored translation.
    QTest::newRow("translation box keeps 250 characters") << false << QString(251, u'я') << QString(250, u'я');
    // 248 letters and 2 bytes for the break make 250, which leaves no room for the "z".
    QTest::newRow("a line break counts as its two stored bytes")
        << false << QString(248, u'я') + u'\n' + u'z' << QString(248, u'я') + u'\n';
    // 249 + 2 would be 251, so the break is refused whole, but the "z" after it still fits in the
    // last byte. A refused key does not end the typing.
    QTest::newRow("no room for a line break in the last byte")
        << false << QString(249, u'я') + u'\n' + u'z' << QString(249, u'я') + u'z';
}

void TestMainWindow::typingIsHeldToTheStoredCapacity()
{
    QFETCH(bool, inSearchBox);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    ScratchDir dir;
    // Typing in the search box starts look-ups, which would warn if there were no dictionary.
    Fixture::writeFile({});
    MainWindowFixture w;
    // The two boxes have different types, so one is cast to their common base for the conditional
    // to have a type.
    QWidget *box = inSearchBox ? static_cast<QWidget *>(w.form.searchBox()) : w.form.translationBox();
    Typing::type(box, typed);
    QCOMPARE(inSearchBox ? w.form.searchBox()->text() : w.form.translationBox()->text(), kept);
}

void TestMainWindow::pasteIsCutToWhatFits()
{
    ScratchDir dir;
    MainWindowFixture w;
    QTest::keyClicks(w.form.translationBox(), QString(245, u'x'));
    QApplication::clipboard()->setText(QStringLiteral("abc\ndefgh"));
    // 245 letters leave 5 bytes: "abc" takes 3 and the break 2, which makes 250, and "defgh" is
    // dropped. The part that fits is kept rather than the whole paste refused.
    QTest::keySequence(w.form.translationBox(), QKeySequence::Paste);
    QCOMPARE(w.form.translationBox()->text(), QString(245, u'x') + QStringLiteral("abc\n"));
}

void TestMainWindow::noButtonIsDefault()
{
    MainWindowFixture w;
    for (QPushButton *b : {w.form.actionButton(), w.form.deleteButton(), w.form.exitButton(), w.form.aboutButton()}) {
        QVERIFY(!b->isDefault());
        // In a Qt dialog an auto-default button can be pressed by Enter while another control has
        // the focus, so both properties are checked.
        QVERIFY(!b->autoDefault());
        QCOMPARE(b->cursor().shape(), Qt::PointingHandCursor);
    }
}

void TestMainWindow::keysPressTheFocusedButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("repeated"); // a held key's automatic repeats follow its press
    QTest::addColumn<int>("presses");

    // Return and the keypad's Enter are separate key codes in Qt, so each needs its own rows.
    const QList<std::pair<const char *, int>> keys{
        {"Enter", Qt::Key_Return}, {"keypad Enter", Qt::Key_Enter}, {"Space", Qt::Key_Space}};
    for (const char *button : {"actionButton", "exitButton", "deleteButton", "aboutButton"}) {
        for (const auto &[name, key] : keys) {
            QTest::addRow("%s, %s", button, name) << button << key << false << 1;
            // One click is expected here too: the repeats of a held key must not press the button
            // again.
            QTest::addRow("%s, %s held", button, name) << button << key << true << 1;
        }
        // Keys that must not press anything: the click count stays 0.
        QTest::addRow("%s, a letter", button) << button << int(Qt::Key_A) << false << 0;
        QTest::addRow("%s, Escape", button) << button << int(Qt::Key_Escape) << false << 0;
    }
}

void TestMainWindow::keysPressTheFocusedButton()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(bool, repeated);
    QFETCH(int, presses);
    ScratchDir dir;
    Fixture::writeFile({});
    MainWindowFixture w;
    QVERIFY(w.show());
    auto *pressed = qobject_cast<QPushButton *>(w.control(button));
    // Reached by Tab from the search box, as a keyboard user reaches it.
    while (QApplication::focusWidget() != pressed)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Created once the button has the focus, so it counts only clicks caused by the events below.
    QSignalSpy clicks(pressed, &QPushButton::clicked);

    // Events built by hand carry only the text they are given, so the character is supplied for
    // the keys that type one.
    const QString text = key == Qt::Key_Space ? QStringLiteral(" ")
                         : key == Qt::Key_A   ? QStringLiteral("a")
                                              : QString();
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(pressed, &down);
    // Three repeats, and only in the rows for a held key; the last argument below marks an event
    // as an automatic repeat.
    for (int i = 0; repeated && i < 3; ++i) {
        QKeyEvent again(QEvent::KeyPress, key, Qt::NoModifier, text, true);
        QApplication::sendEvent(pressed, &again);
    }
    // A Qt button clicks on the release of Space, not on its press, so the clicks are counted only
    // after this event. sendEvent() returns when the event has been handled, so no waiting is
    // needed.
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(pressed, &up);

    QCOMPARE(clicks.count(), presses);
    // The button pressed did what a click does: the empty action button asks for a word.
    if (presses > 0 && button == QLatin1String("actionButton"))
        QCOMPARE(w.notifier.take(), QStringList{QStringLiteral("message: В в е д и т е    с л о в о")});
}

void TestMainWindow::searchBoxSelectsAllWhenEnteredByKeyboard()
{
    ScratchDir dir;
    Fixture::writeFile({});
    MainWindowFixture w;
    QVERIFY(w.show());
    QTest::keyClicks(w.form.searchBox(), "word");
    // About is the last stop before the search box in the tab order, so a single Tab brings the
    // focus back.
    w.form.aboutButton()->setFocus();
    QTest::keyClick(w.form.aboutButton(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.form.searchBox());
    QCOMPARE(w.form.searchBox()->selectedText(), QStringLiteral("word"));

    // A click puts the caret where it lands and selects nothing.
    w.form.aboutButton()->setFocus();
    // The point lies inside the box, which is 265 by 24, at half its height. The selection made by
    // the Tab must be gone after it.
    QTest::mouseClick(w.form.searchBox(), Qt::LeftButton, {}, QPoint(40, 12));
    QCOMPARE(QApplication::focusWidget(), w.form.searchBox());
    QCOMPARE(w.form.searchBox()->selectedText(), QString());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
