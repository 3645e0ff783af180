// The main window as it starts: its controls, places, tab order, typing limits, the error
// box around every handler.

#include "dictfixture.h"
#include "mainwindowfixture.h"
#include "ui/searchbox.h"
#include "ui/translationbox.h"
#include "typing.h"
#include "ui/wordlist.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTest>

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void startsEmptyWithoutTouchingTheFile();
    void controlsSitWhereTheyWereLaidOut_data();
    void controlsSitWhereTheyWereLaidOut();
    void resizingMovesNoControl();
    void tabRunsThroughTheControlsInOrder();
    void typingIsHeldToTheStoredCapacity_data();
    void typingIsHeldToTheStoredCapacity();
    void pasteIsCutToWhatFits();
    void noButtonIsDefault();
    void searchBoxSelectsAllWhenEnteredByKeyboard();
};

void TestMainWindow::startsEmptyWithoutTouchingTheFile()
{
    ScratchDir dir;
    MainWindowFixture w;
    QVERIFY(w.show());
    QCOMPARE(w.form.windowTitle(), QStringLiteral("TarloDictionary"));
    QCOMPARE(w.form.Edit1->text(), QString());
    QCOMPARE(w.form.ListBox1->count(), 0);
    QCOMPARE(w.form.Memo1->text(), QString());
    QCOMPARE(w.form.Button1->text(), QString());
    QCOMPARE(w.form.Button2->text(), QStringLiteral("Delete"));
    QCOMPARE(w.form.Button3->text(), QStringLiteral("Выход"));
    QCOMPARE(w.form.Button4->text(), QStringLiteral("About"));
    QCOMPARE(QApplication::focusWidget(), w.form.Edit1);
    QCOMPARE(w.layouts.active(), QStringLiteral("00000409"));
    QVERIFY(!Fixture::exists());
    QCOMPARE(w.notifier.events, QStringList());
    // No close, minimise or maximise box.
    QVERIFY(!(w.form.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint)));
}

void TestMainWindow::controlsSitWhereTheyWereLaidOut_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("place");
    QTest::newRow("search box") << "Edit1" << QRect(8, 8, 265, 24);
    QTest::newRow("word list") << "ListBox1" << QRect(8, 32, 265, 121);
    QTest::newRow("translation box") << "Memo1" << QRect(8, 160, 265, 129);
    QTest::newRow("action button") << "Button1" << QRect(8, 296, 61, 25);
    QTest::newRow("delete button") << "Button2" << QRect(72, 296, 61, 25);
    QTest::newRow("about button") << "Button4" << QRect(136, 296, 61, 25);
    QTest::newRow("exit button") << "Button3" << QRect(216, 296, 57, 25);
}

void TestMainWindow::controlsSitWhereTheyWereLaidOut()
{
    QFETCH(QString, control);
    QFETCH(QRect, place);
    MainWindowFixture w;
    QVERIFY(w.control(control));
    QCOMPARE(w.control(control)->geometry(), place);
    QCOMPARE(w.control(control)->parentWidget(), &w.form);
}

void TestMainWindow::resizingMovesNoControl()
{
    MainWindowFixture w;
    w.form.show();
    const QRect memo = w.form.Memo1->geometry();
    const QRect exit = w.form.Button3->geometry();
    w.form.resize(600, 500);
    QCOMPARE(w.form.Memo1->geometry(), memo);
    QCOMPARE(w.form.Button3->geometry(), exit);
}

void TestMainWindow::tabRunsThroughTheControlsInOrder()
{
    MainWindowFixture w;
    QVERIFY(w.show());
    const QList<QWidget *> order{w.form.ListBox1, w.form.Memo1,   w.form.Button1, w.form.Button3,
                                 w.form.Button2,  w.form.Button4, w.form.Edit1};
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
    QTest::newRow("translation box keeps 250 characters") << false << QString(251, u'я') << QString(250, u'я');
    QTest::newRow("a line break counts as its two stored bytes")
        << false << QString(248, u'я') + u'\n' + u'z' << QString(248, u'я') + u'\n';
    QTest::newRow("no room for a line break in the last byte")
        << false << QString(249, u'я') + u'\n' + u'z' << QString(249, u'я') + u'z';
}

void TestMainWindow::typingIsHeldToTheStoredCapacity()
{
    QFETCH(bool, inSearchBox);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    ScratchDir dir;
    Fixture::writeFile({});
    MainWindowFixture w;
    QWidget *box = inSearchBox ? static_cast<QWidget *>(w.form.Edit1) : w.form.Memo1;
    Typing::type(box, typed);
    QCOMPARE(inSearchBox ? w.form.Edit1->text() : w.form.Memo1->text(), kept);
}

void TestMainWindow::pasteIsCutToWhatFits()
{
    ScratchDir dir;
    MainWindowFixture w;
    QTest::keyClicks(w.form.Memo1, QString(245, u'x'));
    QApplication::clipboard()->setText(QStringLiteral("abc\ndefgh"));
    QTest::keySequence(w.form.Memo1, QKeySequence::Paste);
    QCOMPARE(w.form.Memo1->text(), QString(245, u'x') + QStringLiteral("abc\n"));
}

void TestMainWindow::noButtonIsDefault()
{
    MainWindowFixture w;
    for (QPushButton *b : {w.form.Button1, w.form.Button2, w.form.Button3, w.form.Button4}) {
        QVERIFY(!b->isDefault());
        QVERIFY(!b->autoDefault());
        QCOMPARE(b->cursor().shape(), Qt::PointingHandCursor);
    }
}

void TestMainWindow::searchBoxSelectsAllWhenEnteredByKeyboard()
{
    ScratchDir dir;
    Fixture::writeFile({});
    MainWindowFixture w;
    QVERIFY(w.show());
    QTest::keyClicks(w.form.Edit1, "word");
    w.form.Button4->setFocus();
    QTest::keyClick(w.form.Button4, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.form.Edit1);
    QCOMPARE(w.form.Edit1->selectedText(), QStringLiteral("word"));

    // A click puts the caret where it lands and selects nothing.
    w.form.Button4->setFocus();
    QTest::mouseClick(w.form.Edit1, Qt::LeftButton, {}, QPoint(40, 12));
    QCOMPARE(QApplication::focusWidget(), w.form.Edit1);
    QCOMPARE(w.form.Edit1->selectedText(), QString());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
