// The About window: its controls and looks, its places, and the swap with the main window,
// which both windows survive with their content and focus.

#include "appicon/appicon.h"
#include "platform/keyboardtranslator.h"
#include "support/dictfixture.h"
#include "ui/aboutwindow.h"
#include "ui/searchbox.h"
#include "ui/translationbox.h"
#include "ui/wordlist.h"
#include "windowsupport/mainwindowfixture.h"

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
// The colours the tests expect, spelled out here instead of read from the program, so a changed
// palette makes a comparison fail.
const QColor Navy(0, 0, 128);
const QColor Cream(255, 251, 240);
const QColor Blue(0, 0, 255);

// Both windows as start-up makes them, with the program's keyboard layout: the main window
// `form` and the About window `about`.
struct Windows : MainWindowFixture
{
    // The base class, the translator and the About window are built in that order before this body
    // runs, so both calls work on finished objects. Destruction goes backwards, with the About
    // window first and the fixture last.
    Windows()
    {
        // A filter on the application object sees key events for the widgets of both windows, so
        // the translation also reaches the About window's text box. Qt drops the filter when the
        // translator is destroyed, so one test's translator does not linger into the next.
        qApp->installEventFilter(&translator);
        connectAboutWindow(form, about);
    }

    // Refers to the fixture's `language`, which is a base class member and therefore exists before
    // this one and outlives it.
    KeyboardTranslator translator{language, KeyboardTranslator::KeyCodes::None};
    AboutWindow about;

    // Goes from the main window to the About window by a real click. The result is true only if
    // the About window became active within Qt's waiting time and the main window is hidden by
    // then, so callers wrap it in QVERIFY. The main window has to be showing first.
    bool clickAbout()
    {
        QTest::mouseClick(form.aboutButton(), Qt::LeftButton);
        return QTest::qWaitForWindowActive(&about) && !form.isVisible();
    }

    // The way back, with the same two conditions mirrored: the main window active again and the
    // About window hidden.
    bool clickOk()
    {
        QTest::mouseClick(about.okButton(), Qt::LeftButton);
        return QTest::qWaitForWindowActive(&form) && !about.isVisible();
    }

    // The control of the About window of that name, or the window itself.
    QWidget *aboutControl(const QString &name)
    {
        // The names in the data tables have to match these keys. For any other name value()
        // returns a null pointer, which the tests would then dereference.
        const QHash<QString, QWidget *> controls{{"panel", about.panel()},
                                                 {"titleLabel", about.titleLabel()},
                                                 {"versionLabel", about.versionLabel()},
                                                 {"makerLabel", about.makerLabel()},
                                                 {"picture", about.picture()},
                                                 {"okButton", about.okButton()},
                                                 {"notesBox", about.notesBox()},
                                                 {"window", &about}};
        return controls.value(name);
    }
};
} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data runs first and fills the table
// for its namesake, which then runs once for each row. Every test builds its own Windows, so no
// text, position or focus carries over from one test or row to the next.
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
    void firstShowingIsCentredByItsOwnFrame();
    void laterShowingsStayWhereLeft();
    void swapKeepsBothWindowsAsTheyWere();
    void closeRequestActsAsOk();
    void keysActAsOk_data();
    void keysActAsOk();
    void aboutTextBoxTypesInTheActiveLayout();
};

void TestAboutWindow::startsHidden()
{
    // Declared before the windows, so it is destroyed after them. The tests that show a window
    // have one; those that only inspect unshown widgets do without.
    ScratchDir dir;
    Windows w;
    QVERIFY(w.show());
    QVERIFY(!w.about.isVisible());
    // The title and size are already set while the window has never been shown.
    QCOMPARE(w.about.windowTitle(), QStringLiteral("About"));
    // 286 by 320 outside, less the frame it was laid out with.
    QCOMPARE(w.about.size(), QSize(278, 293));
    QVERIFY(!(w.about.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint)));
    // Starting up and showing the main window must not have created the file.
    QVERIFY(!Fixture::exists());
}

void TestAboutWindow::controlsSitWhereTheyWereLaidOut_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("on");
    // The position is relative to the control named in `on`, not always to the window: the picture
    // at 106, 64 on a panel at 8, 8 lies at 114, 72 in the window.
    QTest::addColumn<QRect>("place"); // an empty size: sized to its text

    QTest::newRow("panel") << "panel"
                           << "window" << QRect(8, 8, 265, 129);
    QTest::newRow("product name") << "titleLabel"
                                  << "panel" << QRect(48, 8, 0, 0);
    QTest::newRow("version") << "versionLabel"
                             << "panel" << QRect(104, 40, 0, 0);
    QTest::newRow("picture") << "picture"
                             << "panel" << QRect(106, 64, 33, 33);
    QTest::newRow("Ok button") << "okButton"
                               << "window" << QRect(104, 256, 75, 25);
    QTest::newRow("text box") << "notesBox"
                              << "window" << QRect(8, 144, 265, 105);
}

// Nothing is shown here, so the places have to be right as soon as the window is constructed,
// without waiting for a layout pass on showing.
void TestAboutWindow::controlsSitWhereTheyWereLaidOut()
{
    QFETCH(QString, control);
    QFETCH(QString, on);
    QFETCH(QRect, place);
    Windows w;
    QWidget *widget = w.aboutControl(control);
    QCOMPARE(widget->parentWidget(), w.aboutControl(on));
    QCOMPARE(widget->pos(), place.topLeft());
    // A rectangle of width and height 0 counts as empty but still keeps its top-left corner, so
    // the position check above works for both kinds of row.
    if (place.isEmpty())
        QCOMPARE(widget->size(), widget->sizeHint());
    else
        QCOMPARE(widget->size(), place.size());
    // bottomRight() is the last pixel inside the rectangle. For the text box that is 8 + 265 - 1 =
    // 272 across and 144 + 105 - 1 = 248 down, within the 278 by 293 window. For the labels sized
    // to their text, this catches a text that runs out of the window.
    QVERIFY(w.about.rect().contains(widget->mapTo(&w.about, widget->rect().bottomRight())));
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
    QTest::newRow("Ok button, the window's font") << "okButton"
                                                  << "MS Sans Serif" << 11 << false << QColor(Qt::black);
    QTest::newRow("product name") << "titleLabel"
                                  << "Book Antiqua" << 21 << true << Blue;
    QTest::newRow("version") << "versionLabel"
                             << "Book Antiqua" << 15 << true << Blue;
    QTest::newRow("maker line") << "makerLabel"
                                << "Times New Roman" << 15 << true << QColor(Qt::black);
    QTest::newRow("text box") << "notesBox"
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
    // font() gives the family that was asked for, not the one the system substitutes, so the test
    // does not need these fonts installed.
    QCOMPARE(widget->font().families().value(0), family);
    QCOMPARE(widget->font().pixelSize(), pixelSize);
    QCOMPARE(widget->font().bold(), bold);
    // A text edit draws its text in the Text role, while labels, buttons and the window are
    // checked by WindowText.
    const QPalette::ColorRole text = qobject_cast<QPlainTextEdit *>(widget) ? QPalette::Text : QPalette::WindowText;
    QCOMPARE(widget->palette().color(text), textColour);
}

void TestAboutWindow::showsNameVersionAndMakerLine()
{
    Windows w;
    QCOMPARE(w.about.palette().color(QPalette::Window), Navy);
    // Without the automatic fill, a widget's palette colour may be set and still not be painted,
    // so both are checked for the window and for the panel.
    QVERIFY(w.about.autoFillBackground());
    QCOMPARE(w.about.panel()->palette().color(QPalette::Window), Cream);
    QVERIFY(w.about.panel()->autoFillBackground());
    QCOMPARE(w.about.panel()->frameShadow(), QFrame::Raised);
    QCOMPARE(w.about.panel()->focusPolicy(), Qt::NoFocus);

    QCOMPARE(w.about.titleLabel()->text(), QStringLiteral("TarloDictionary"));
    QCOMPARE(w.about.versionLabel()->text(), QStringLiteral("V 1.0"));
    // The maker line has no row in the table of places. It is only required to have a text, to lie
    // wholly within the panel and to be sized to that text. Its geometry() is in the panel's
    // coordinates because the panel is its parent.
    QVERIFY(!w.about.makerLabel()->text().isEmpty());
    QCOMPARE(w.about.makerLabel()->parentWidget(), w.about.panel());
    QVERIFY(w.about.panel()->rect().contains(w.about.makerLabel()->geometry()));
    QCOMPARE(w.about.makerLabel()->size(), w.about.makerLabel()->sizeHint());

    const QString text = QString(18, u' ') + QStringLiteral("English - Russian Dictionary");
    // 18 spaces and 28 characters of text. The leading spaces are part of the content.
    QCOMPARE(text.size(), 46);
    QCOMPARE(w.about.notesBox()->toPlainText(), text);
    QVERIFY(!w.about.notesBox()->isReadOnly());
    // The platform's default window colour it was designed with, white, not the main window's
    // cream, and black text on it whatever the theme.
    QCOMPARE(w.about.notesBox()->palette().color(QPalette::Base), QColor(Qt::white));
    QCOMPARE(w.about.notesBox()->palette().color(QPalette::Text), QColor(Qt::black));
    QCOMPARE(w.about.notesBox()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(w.about.notesBox()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    QCOMPARE(w.about.okButton()->text(), QStringLiteral("Ok"));
    QCOMPARE(w.about.okButton()->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(!w.about.okButton()->isDefault());
    QVERIFY(!w.about.okButton()->autoDefault());
}

void TestAboutWindow::focusStartsOnOkAndTabSkipsThePanel()
{
    ScratchDir dir;
    Windows w;
    QVERIFY(w.show());
    QVERIFY(w.clickAbout());
    QCOMPARE(QApplication::focusWidget(), w.about.okButton());
    QTest::keyClick(w.about.okButton(), Qt::Key_Tab);
    // Tab has to move the focus out of the text box instead of being typed into it. The two
    // controls then form a closed ring, which keysActAsOk relies on to reach its target.
    QCOMPARE(QApplication::focusWidget(), w.about.notesBox());
    QTest::keyClick(w.about.notesBox(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.about.okButton());
    // Enter in the text box is a line break, not "Ok".
    QTest::keyClick(w.about.okButton(), Qt::Key_Tab);
    QTest::keyClick(w.about.notesBox(), Qt::Key_Return);
    QVERIFY(w.about.isVisible());
    // The text starts as a single line, so one Enter makes two blocks.
    QCOMPARE(w.about.notesBox()->blockCount(), 2);
}

void TestAboutWindow::iconInTheTitleAndThePicture()
{
    Windows w;
    const QList<QSize> sizes = w.about.windowIcon().availableSizes();
    QVERIFY(sizes.contains(QSize(16, 16)));
    QVERIFY(sizes.contains(QSize(32, 32)));
    // Both images are brought to the same format, so that the comparison is about pixels and not
    // about how they are stored.
    const QImage icon = AppIcon::pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(w.about.windowIcon().pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32), icon);

    // The picture shows the icon at its natural size from its top-left corner, on the panel.
    const QImage panel = w.about.panel()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QPoint corner = w.about.picture()->pos();
    for (int y = 0; y < 33; ++y) {
        for (int x = 0; x < 33; ++x) {
            // The picture is 33 pixels each way and the icon 32, so column 32 and row 32 have to
            // show the panel's cream. The bounds are tested first, which keeps pixel() inside the
            // icon. Cream is also expected wherever an icon pixel is not fully opaque.
            const bool inIcon = x < 32 && y < 32 && qAlpha(icon.pixel(x, y)) == 255;
            const QRgb expected = inIcon ? icon.pixel(x, y) : Cream.rgb();
            QVERIFY2(panel.pixel(corner + QPoint(x, y)) == expected, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
    }
}

// The offset is half the difference of the client sizes, as equal frames cancel out. At the design
// size that is (282 - 278) / 2 = 2 and (332 - 293) / 2 = 19, from 19.5. At 200 by 200 it is -39
// and -46, the latter from -46.5, so 100, 80 becomes 61, 34. In the screen's corner the negative
// results are raised to 0.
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
    // The window system may apply a move later, so the position is polled. Opening the About
    // window before the move has arrived would centre it over the old place.
    QTRY_COMPARE(w.form.frameGeometry().topLeft(), mainAt);
    QCOMPARE(w.form.size(), mainSize);

    QVERIFY(w.clickAbout());
    QCOMPARE(w.about.frameGeometry().topLeft(), aboutAt);
}

void TestAboutWindow::firstShowingIsCentredByItsOwnFrame()
{
    ScratchDir dir;
    Windows w;
    // A main window without a frame: the About window's frame, guessed from it, is not the
    // one it gets.
    w.form.setWindowFlag(Qt::FramelessWindowHint);
    QVERIFY(w.show());
    w.form.move(100, 80);
    QTRY_COMPARE(w.form.frameGeometry().topLeft(), QPoint(100, 80));
    // Makes sure the frame is really gone; otherwise the two windows would have equal frames again
    // and the test would prove nothing.
    QCOMPARE(w.form.frameGeometry().size(), w.form.size());

    QVERIFY(w.clickAbout());
    const QSize outer = w.about.frameGeometry().size();
    // The About window does have a frame, so a position worked out without one is wrong.
    QVERIFY(outer != w.about.size());
    // With a frame adding 8 by 27, the outer size is 286 by 320 and the place is 98, 86. Leaving
    // the frame out would give 102, 99.
    const QPoint centred(100 + (282 - outer.width()) / 2, 80 + (332 - outer.height()) / 2);
    // Polled, since the real frame is known only once the window is up and the position may be
    // corrected after that.
    QTRY_COMPARE(w.about.frameGeometry().topLeft(), centred);
}

void TestAboutWindow::laterShowingsStayWhereLeft()
{
    ScratchDir dir;
    Windows w;
    QVERIFY(w.show());
    const QPoint mainAt = w.form.frameGeometry().topLeft();
    QVERIFY(w.clickAbout());
    QCOMPARE(w.about.frameGeometry().topLeft(), mainAt + QPoint(2, 19));

    QVERIFY(w.clickOk());
    QCOMPARE(w.form.frameGeometry().topLeft(), mainAt);
    QVERIFY(w.clickAbout());
    // Staying put and centring anew give the same place here. Only the moves below tell them
    // apart.
    QCOMPARE(w.about.frameGeometry().topLeft(), mainAt + QPoint(2, 19));

    // The user moves the About window, then the main window.
    w.about.move(300, 200);
    QTRY_COMPARE(w.about.frameGeometry().topLeft(), QPoint(300, 200));
    QVERIFY(w.clickOk());
    w.form.move(10, 20);
    QTRY_COMPARE(w.form.frameGeometry().topLeft(), QPoint(10, 20));
    QVERIFY(w.clickAbout());
    // Centring anew over the main window at 10, 20 would have given 12, 39.
    QCOMPARE(w.about.frameGeometry().topLeft(), QPoint(300, 200));
    QVERIFY(w.clickOk());
    QCOMPARE(w.form.frameGeometry().topLeft(), QPoint(10, 20));
}

void TestAboutWindow::swapKeepsBothWindowsAsTheyWere()
{
    ScratchDir dir;
    Fixture::writeFile(Fixture::records({{"car", cp1251("машина")}, {"cat", cp1251("кот")}}));
    Windows w;
    QVERIFY(w.show());
    QTest::keyClicks(w.form.searchBox(), "ca");
    QVERIFY(w.clickWord("cat"));
    QCOMPARE(w.form.translationBox()->text(), QStringLiteral("кот"));
    QCOMPARE(w.form.actionButton()->text(), QStringLiteral("Add"));
    const QString title = w.form.windowTitle();
    QCOMPARE(title, QStringLiteral("3"));
    const QRect mainPlace = w.form.frameGeometry();
    // Russian, which no step of the swap sets: a look-up would switch to English.
    w.language.set(InputLanguage::Russian);
    // Takes the events gathered during the preparation, so that the empty list expected at the end
    // speaks for the swaps alone.
    w.notifier.take();

    for (int round = 0; round < 3; ++round) {
        QVERIFY(w.clickAbout());
        // The button that opened it had the focus last; the About window keeps its own.
        QCOMPARE(QApplication::focusWidget(), w.about.okButton());
        // Each round adds one "1", so round 2 has to find "11" left by the two before it. In round
        // 0 the suffix is empty and the check holds by itself.
        QVERIFY(w.about.notesBox()->toPlainText().endsWith(QString(round, u'1')));
        QTest::mouseClick(w.about.notesBox()->viewport(), Qt::LeftButton, {}, QPoint(250, 90));
        // The click gives the text box the focus but may put the cursor anywhere. Ctrl+End moves
        // it to the end, where the suffix check needs the typing to go.
        QTest::keyClick(w.about.notesBox(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(w.about.notesBox(), "1");

        QVERIFY(w.clickOk());
        QCOMPARE(QApplication::focusWidget(), w.form.aboutButton());
        QCOMPARE(w.form.searchBox()->text(), QStringLiteral("ca"));
        QCOMPARE(w.form.wordList()->count(), 2);
        QCOMPARE(w.form.wordList()->selectedText(), QStringLiteral("cat"));
        QCOMPARE(w.form.translationBox()->text(), QStringLiteral("кот"));
        QCOMPARE(w.form.actionButton()->text(), QStringLiteral("Add"));
        QCOMPARE(w.form.windowTitle(), title);
        QCOMPARE(w.form.frameGeometry(), mainPlace);
    }
    QCOMPARE(w.about.notesBox()->toPlainText(), QString(18, u' ') + QStringLiteral("English - Russian Dictionary111"));
    // Swapping switches no input language and touches no file.
    QCOMPARE(w.language.current(), InputLanguage::Russian);
    QCOMPARE(w.notifier.events, QStringList());
}

void TestAboutWindow::closeRequestActsAsOk()
{
    ScratchDir dir;
    Windows w;
    QVERIFY(w.show());
    // Watches from before the swap, so a signal sent at any point of it is counted. Under Qt's
    // default setting, lastWindowClosed ends the program, and the main window is hidden while the
    // About window closes.
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    QVERIFY(w.clickAbout());

    // As the window system asks: through the native window, not the widget.
    w.about.windowHandle()->close();
    QVERIFY(QTest::qWaitForWindowActive(&w.form));
    QVERIFY(!w.about.isVisible());
    QCOMPARE(lastClosed.count(), 0);

    // And the About window opens again as before.
    QVERIFY(w.clickAbout());
    QVERIFY(w.clickOk());
}

void TestAboutWindow::keysActAsOk_data()
{
    QTest::addColumn<QString>("focus"); // the control that has the focus
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("dismissed");

    QTest::newRow("Enter on Ok") << "okButton" << int(Qt::Key_Return) << true;
    QTest::newRow("keypad Enter on Ok") << "okButton" << int(Qt::Key_Enter) << true;
    QTest::newRow("Space on Ok") << "okButton" << int(Qt::Key_Space) << true;
    QTest::newRow("Escape on Ok") << "okButton" << int(Qt::Key_Escape) << true;
    QTest::newRow("Escape in the text box") << "notesBox" << int(Qt::Key_Escape) << true;
    QTest::newRow("Enter in the text box breaks its line") << "notesBox" << int(Qt::Key_Return) << false;
    QTest::newRow("Space in the text box is a space") << "notesBox" << int(Qt::Key_Space) << false;
    QTest::newRow("a letter on Ok") << "okButton" << int(Qt::Key_A) << false;
}

void TestAboutWindow::keysActAsOk()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, dismissed);
    ScratchDir dir;
    Windows w;
    QVERIFY(w.show());
    QVERIFY(w.clickAbout());
    QWidget *target = w.aboutControl(focus);
    // The focus starts on Ok, so this sends no Tab for Ok and one for the text box. A target
    // outside the Tab ring would keep the loop going for ever.
    while (QApplication::focusWidget() != target)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    const QString notes = w.about.notesBox()->toPlainText();

    QTest::keyClick(target, Qt::Key(key));
    if (dismissed) {
        QVERIFY(QTest::qWaitForWindowActive(&w.form));
        QVERIFY(!w.about.isVisible());
        // The key that dismisses the window must not also be typed into the text box.
        QCOMPARE(w.about.notesBox()->toPlainText(), notes);
        // And it opens again as before.
        QVERIFY(w.clickAbout());
    } else {
        QVERIFY(w.about.isVisible());
        QVERIFY(!w.form.isVisible());
    }
}

void TestAboutWindow::aboutTextBoxTypesInTheActiveLayout()
{
    ScratchDir dir;
    Windows w;
    QVERIFY(w.show());
    QTest::mouseClick(w.form.translationBox()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    // The click in the translation box has switched the input to Russian, and the swap has to
    // leave it so for the typing below.
    QCOMPARE(w.language.current(), InputLanguage::Russian);
    QVERIFY(w.clickAbout());

    QTest::mouseClick(w.about.notesBox()->viewport(), Qt::LeftButton, {}, QPoint(250, 90));
    QTest::keyClick(w.about.notesBox(), Qt::Key_End, Qt::ControlModifier);
    // The keys are given by their Latin letters and translated by position on the Russian layout:
    // g, h, b, d, t, n become п, р, и, в, е, т. The space stays a space.
    QTest::keyClicks(w.about.notesBox(), " ghbdtn");
    QVERIFY(w.about.notesBox()->toPlainText().endsWith(QStringLiteral("Dictionary привет")));
}

// Supplies main() with a QApplication, which has to exist before any widget and is the qApp that
// Windows installs its filter on.
QTEST_MAIN(TestAboutWindow)
#include "tst_aboutwindow.moc"
