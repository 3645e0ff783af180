// The About window: its controls and looks, its places, and the swap with the main window,
// which both windows survive with their content and focus.

#include "ui/appicon.h"
#include "dictfixture.h"
#include "platform/keyboardtranslator.h"
#include "mainwindowfixture.h"
#include "ui/searchbox.h"
#include "ui/aboutwindow.h"
#include "ui/translationbox.h"
#include "ui/wordlist.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

using Fixture::cp1251;

namespace {
const QColor Navy(0, 0, 128);
const QColor Cream(255, 251, 240);
const QColor Blue(0, 0, 255);

// Both windows as start-up makes them, with the program's keyboard layout: the main window
// `form` and the About window `form2`.
struct Windows : MainWindowFixture
{
    Windows() { qApp->installEventFilter(&translator); }

    KeyboardTranslator translator{layouts, KeyboardTranslator::KeyCodes::None};
    TForm2 form2;

    bool clickAbout()
    {
        QTest::mouseClick(form.Button4, Qt::LeftButton);
        return QTest::qWaitForWindowActive(&form2) && !form.isVisible();
    }

    bool clickOk()
    {
        QTest::mouseClick(form2.Button1, Qt::LeftButton);
        return QTest::qWaitForWindowActive(&form) && !form2.isVisible();
    }

    // The control of the About window of that name, or the window itself.
    QWidget *aboutControl(const QString &name)
    {
        const QHash<QString, QWidget *> controls{
            {"Panel1", form2.Panel1}, {"Label1", form2.Label1},   {"Label2", form2.Label2}, {"Label3", form2.Label3},
            {"Image1", form2.Image1}, {"Button1", form2.Button1}, {"Memo1", form2.Memo1},   {"window", &form2}};
        return controls.value(name);
    }
};
} // namespace

class TestAboutWindow : public QObject
{
    Q_OBJECT

private slots:
    void startsHidden();
    void controlsSitWhereTheyWereLaidOut_data();
    void controlsSitWhereTheyWereLaidOut();
    void fontsAndColours_data();
    void fontsAndColours();
    void showsNameVersionAndMakerLine();
    void focusStartsOnOkAndTabSkipsThePanel();
    void iconInTheTitleAndThePicture();
    void firstShowingIsCentredOverTheMainWindow_data();
    void firstShowingIsCentredOverTheMainWindow();
    void laterShowingsStayWhereLeft();
    void swapKeepsBothWindowsAsTheyWere();
    void closeRequestActsAsOk();
    void aboutTextBoxTypesInTheActiveLayout();
};

void TestAboutWindow::startsHidden()
{
    ScratchDir dir;
    Windows w;
    QVERIFY(w.show());
    QVERIFY(!w.form2.isVisible());
    QCOMPARE(w.form2.windowTitle(), QStringLiteral("About"));
    // 286 by 320 outside, less the frame it was laid out with.
    QCOMPARE(w.form2.size(), QSize(278, 293));
    QVERIFY(!(w.form2.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint)));
    QVERIFY(!Fixture::exists());
}

void TestAboutWindow::controlsSitWhereTheyWereLaidOut_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("on");
    QTest::addColumn<QRect>("place"); // an empty size: sized to its text

    QTest::newRow("panel") << "Panel1"
                           << "window" << QRect(8, 8, 265, 129);
    QTest::newRow("product name") << "Label1"
                                  << "Panel1" << QRect(48, 8, 0, 0);
    QTest::newRow("version") << "Label2"
                             << "Panel1" << QRect(104, 40, 0, 0);
    QTest::newRow("picture") << "Image1"
                             << "Panel1" << QRect(106, 64, 33, 33);
    QTest::newRow("Ok button") << "Button1"
                               << "window" << QRect(104, 256, 75, 25);
    QTest::newRow("text box") << "Memo1"
                              << "window" << QRect(8, 144, 265, 105);
}

void TestAboutWindow::controlsSitWhereTheyWereLaidOut()
{
    QFETCH(QString, control);
    QFETCH(QString, on);
    QFETCH(QRect, place);
    Windows w;
    QWidget *widget = w.aboutControl(control);
    QCOMPARE(widget->parentWidget(), w.aboutControl(on));
    QCOMPARE(widget->pos(), place.topLeft());
    if (place.isEmpty())
        QCOMPARE(widget->size(), widget->sizeHint());
    else
        QCOMPARE(widget->size(), place.size());
    QVERIFY(w.form2.rect().contains(widget->mapTo(&w.form2, widget->rect().bottomRight())));
}

void TestAboutWindow::fontsAndColours_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QColor>("textColour");

    QTest::newRow("window") << "window"
                            << "MS Sans Serif" << 11 << false << QColor(Qt::black);
    QTest::newRow("Ok button, the window's font") << "Button1"
                                                  << "MS Sans Serif" << 11 << false << QColor(Qt::black);
    QTest::newRow("product name") << "Label1"
                                  << "Book Antiqua" << 21 << true << Blue;
    QTest::newRow("version") << "Label2"
                             << "Book Antiqua" << 15 << true << Blue;
    QTest::newRow("maker line") << "Label3"
                                << "Times New Roman" << 15 << true << QColor(Qt::black);
    QTest::newRow("text box") << "Memo1"
                              << "Times New Roman" << 13 << false << QColor(Qt::black);
}

void TestAboutWindow::fontsAndColours()
{
    QFETCH(QString, control);
    QFETCH(QString, family);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);
    QFETCH(QColor, textColour);
    Windows w;
    QWidget *widget = w.aboutControl(control);
    QCOMPARE(widget->font().families().value(0), family);
    QCOMPARE(widget->font().pixelSize(), pixelSize);
    QCOMPARE(widget->font().bold(), bold);
    const QPalette::ColorRole text = qobject_cast<QPlainTextEdit *>(widget) ? QPalette::Text : QPalette::WindowText;
    QCOMPARE(widget->palette().color(text), textColour);
}

void TestAboutWindow::showsNameVersionAndMakerLine()
{
    Windows w;
    QCOMPARE(w.form2.palette().color(QPalette::Window), Navy);
    QVERIFY(w.form2.autoFillBackground());
    QCOMPARE(w.form2.Panel1->palette().color(QPalette::Window), Cream);
    QVERIFY(w.form2.Panel1->autoFillBackground());
    QCOMPARE(w.form2.Panel1->frameShadow(), QFrame::Raised);
    QCOMPARE(w.form2.Panel1->focusPolicy(), Qt::NoFocus);

    QCOMPARE(w.form2.Label1->text(), QStringLiteral("TarloDictionary"));
    QCOMPARE(w.form2.Label2->text(), QStringLiteral("V 1.0"));
    QVERIFY(!w.form2.Label3->text().isEmpty());
    QCOMPARE(w.form2.Label3->parentWidget(), w.form2.Panel1);
    QVERIFY(w.form2.Panel1->rect().contains(w.form2.Label3->geometry()));
    QCOMPARE(w.form2.Label3->size(), w.form2.Label3->sizeHint());

    const QString text = QString(18, u' ') + QStringLiteral("English - Russian Dictionary");
    QCOMPARE(text.size(), 46);
    QCOMPARE(w.form2.Memo1->toPlainText(), text);
    QVERIFY(!w.form2.Memo1->isReadOnly());
    // The platform's own window colour, not the main window's cream.
    QCOMPARE(w.form2.Memo1->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
    QCOMPARE(w.form2.Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(w.form2.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    QCOMPARE(w.form2.Button1->text(), QStringLiteral("Ok"));
    QCOMPARE(w.form2.Button1->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(!w.form2.Button1->isDefault());
    QVERIFY(!w.form2.Button1->autoDefault());
}

void TestAboutWindow::focusStartsOnOkAndTabSkipsThePanel()
{
    ScratchDir dir;
    Windows w;
    QVERIFY(w.show());
    QVERIFY(w.clickAbout());
    QCOMPARE(QApplication::focusWidget(), w.form2.Button1);
    QTest::keyClick(w.form2.Button1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.form2.Memo1);
    QTest::keyClick(w.form2.Memo1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.form2.Button1);
    // Enter in the text box is a line break, not "Ok".
    QTest::keyClick(w.form2.Button1, Qt::Key_Tab);
    QTest::keyClick(w.form2.Memo1, Qt::Key_Return);
    QVERIFY(w.form2.isVisible());
    QCOMPARE(w.form2.Memo1->blockCount(), 2);
}

void TestAboutWindow::iconInTheTitleAndThePicture()
{
    Windows w;
    const QList<QSize> sizes = w.form2.windowIcon().availableSizes();
    QVERIFY(sizes.contains(QSize(16, 16)));
    QVERIFY(sizes.contains(QSize(32, 32)));
    const QImage icon = AppIcon::pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(w.form2.windowIcon().pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32), icon);

    // The picture shows the icon at its natural size from its top-left corner, on the panel.
    const QImage panel = w.form2.Panel1->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QPoint corner = w.form2.Image1->pos();
    for (int y = 0; y < 33; ++y) {
        for (int x = 0; x < 33; ++x) {
            const bool inIcon = x < 32 && y < 32 && qAlpha(icon.pixel(x, y)) == 255;
            const QRgb expected = inIcon ? icon.pixel(x, y) : Cream.rgb();
            QVERIFY2(panel.pixel(corner + QPoint(x, y)) == expected, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
    }
}

void TestAboutWindow::firstShowingIsCentredOverTheMainWindow_data()
{
    QTest::addColumn<QPoint>("mainAt");
    QTest::addColumn<QSize>("mainSize");
    QTest::addColumn<QPoint>("aboutAt");

    // Client sizes, the main window's first; both windows have the same frame around them.
    QTest::newRow("main window at its design size: 2 right and 19 down")
        << QPoint(100, 80) << QSize(282, 332) << QPoint(102, 99);
    QTest::newRow("main window in the screen's corner") << QPoint(0, 0) << QSize(282, 332) << QPoint(2, 19);
    QTest::newRow("main window made larger") << QPoint(100, 80) << QSize(482, 432) << QPoint(202, 149);
    QTest::newRow("main window made smaller: halves rounded towards zero")
        << QPoint(100, 80) << QSize(200, 200) << QPoint(61, 34);
    QTest::newRow("main window made smaller in the corner: raised to 0")
        << QPoint(0, 0) << QSize(200, 200) << QPoint(0, 0);
}

void TestAboutWindow::firstShowingIsCentredOverTheMainWindow()
{
    QFETCH(QPoint, mainAt);
    QFETCH(QSize, mainSize);
    QFETCH(QPoint, aboutAt);
    ScratchDir dir;
    Windows w;
    QVERIFY(w.show());
    // Where the user put the main window.
    w.form.resize(mainSize);
    w.form.move(mainAt);
    QTRY_COMPARE(w.form.frameGeometry().topLeft(), mainAt);
    QCOMPARE(w.form.size(), mainSize);

    QVERIFY(w.clickAbout());
    QCOMPARE(w.form2.frameGeometry().topLeft(), aboutAt);
}

void TestAboutWindow::laterShowingsStayWhereLeft()
{
    ScratchDir dir;
    Windows w;
    QVERIFY(w.show());
    const QPoint mainAt = w.form.frameGeometry().topLeft();
    QVERIFY(w.clickAbout());
    QCOMPARE(w.form2.frameGeometry().topLeft(), mainAt + QPoint(2, 19));

    QVERIFY(w.clickOk());
    QCOMPARE(w.form.frameGeometry().topLeft(), mainAt);
    QVERIFY(w.clickAbout());
    QCOMPARE(w.form2.frameGeometry().topLeft(), mainAt + QPoint(2, 19));

    // The user moves the About window, then the main window.
    w.form2.move(300, 200);
    QTRY_COMPARE(w.form2.frameGeometry().topLeft(), QPoint(300, 200));
    QVERIFY(w.clickOk());
    w.form.move(10, 20);
    QTRY_COMPARE(w.form.frameGeometry().topLeft(), QPoint(10, 20));
    QVERIFY(w.clickAbout());
    QCOMPARE(w.form2.frameGeometry().topLeft(), QPoint(300, 200));
    QVERIFY(w.clickOk());
    QCOMPARE(w.form.frameGeometry().topLeft(), QPoint(10, 20));
}

void TestAboutWindow::swapKeepsBothWindowsAsTheyWere()
{
    ScratchDir dir;
    Fixture::writeFile(Fixture::records({{"car", cp1251("машина")}, {"cat", cp1251("кот")}}));
    Windows w;
    QVERIFY(w.show());
    QTest::keyClicks(w.form.Edit1, "ca");
    QVERIFY(w.clickWord("cat"));
    QCOMPARE(w.form.Memo1->text(), QStringLiteral("кот"));
    QCOMPARE(w.form.Button1->text(), QStringLiteral("Add"));
    const QString title = w.form.windowTitle();
    QCOMPARE(title, QStringLiteral("3"));
    const QRect mainPlace = w.form.frameGeometry();
    w.layouts.take();
    w.notifier.take();

    for (int round = 0; round < 3; ++round) {
        QVERIFY(w.clickAbout());
        // The button that opened it had the focus last; the About window keeps its own.
        QCOMPARE(QApplication::focusWidget(), w.form2.Button1);
        QVERIFY(w.form2.Memo1->toPlainText().endsWith(QString(round, u'x')));
        QTest::mouseClick(w.form2.Memo1->viewport(), Qt::LeftButton, {}, QPoint(250, 90));
        QTest::keyClick(w.form2.Memo1, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(w.form2.Memo1, "x");

        QVERIFY(w.clickOk());
        QCOMPARE(QApplication::focusWidget(), w.form.Button4);
        QCOMPARE(w.form.Edit1->text(), QStringLiteral("ca"));
        QCOMPARE(w.form.ListBox1->count(), 2);
        QCOMPARE(w.form.ListBox1->selectedText(), QStringLiteral("cat"));
        QCOMPARE(w.form.Memo1->text(), QStringLiteral("кот"));
        QCOMPARE(w.form.Button1->text(), QStringLiteral("Add"));
        QCOMPARE(w.form.windowTitle(), title);
        QCOMPARE(w.form.frameGeometry(), mainPlace);
    }
    QCOMPARE(w.form2.Memo1->toPlainText(), QString(18, u' ') + QStringLiteral("English - Russian Dictionaryxxx"));
    // Swapping switches no layout and touches no file.
    QCOMPARE(w.layouts.take(), QStringList());
    QCOMPARE(w.notifier.events, QStringList());
}

void TestAboutWindow::closeRequestActsAsOk()
{
    ScratchDir dir;
    Windows w;
    QVERIFY(w.show());
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    QVERIFY(w.clickAbout());

    // As the window system asks: through the native window, not the widget.
    w.form2.windowHandle()->close();
    QVERIFY(QTest::qWaitForWindowActive(&w.form));
    QVERIFY(!w.form2.isVisible());
    QCOMPARE(lastClosed.count(), 0);

    // And the About window opens again as before.
    QVERIFY(w.clickAbout());
    QVERIFY(w.clickOk());
}

void TestAboutWindow::aboutTextBoxTypesInTheActiveLayout()
{
    ScratchDir dir;
    Windows w;
    QVERIFY(w.show());
    QTest::mouseClick(w.form.Memo1->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(w.layouts.active(), QStringLiteral("00000419"));
    QVERIFY(w.clickAbout());

    QTest::mouseClick(w.form2.Memo1->viewport(), Qt::LeftButton, {}, QPoint(250, 90));
    QTest::keyClick(w.form2.Memo1, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(w.form2.Memo1, " ghbdtn");
    QVERIFY(w.form2.Memo1->toPlainText().endsWith(QStringLiteral("Dictionary привет")));
}

QTEST_MAIN(TestAboutWindow)
#include "tst_aboutwindow.moc"
