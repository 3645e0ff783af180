// The windows under a dark theme: the boxes keep their cream (the About window's text box its
// white) and the text on them stays dark, the selected word stays readable, and the buttons
// keep the theme's face and text together. Measured on the rendered pixels: the contrast
// between a part's background and its text, by the relative luminance of the web's
// accessibility guidelines, must be at least 4.5:1.

#include "support/dictfixture.h"
#include "ui/aboutwindow.h"
#include "ui/searchbox.h"
#include "ui/translationbox.h"
#include "ui/wordlist.h"
#include "windowsupport/mainwindowfixture.h"

#include <QApplication>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>

#include <cmath>

using Fixture::cp1251;

namespace {
// A dark palette as themes give it: qt6ct's "darker" colours, with the Fusion style.
QPalette darkPalette()
{
    QPalette p;
    // Without a colour group, setColor sets the active, inactive and disabled groups alike, so
    // these colours do not depend on which window is active.
    p.setColor(QPalette::WindowText, QColor(0xff, 0xff, 0xff));
    p.setColor(QPalette::Button, QColor(0x42, 0x42, 0x45));
    p.setColor(QPalette::Light, QColor(0x97, 0x97, 0x97));
    p.setColor(QPalette::Midlight, QColor(0x5e, 0x5c, 0x5b));
    p.setColor(QPalette::Dark, QColor(0x30, 0x2f, 0x2e));
    p.setColor(QPalette::Mid, QColor(0x4a, 0x49, 0x47));
    p.setColor(QPalette::Text, QColor(0xff, 0xff, 0xff));
    p.setColor(QPalette::BrightText, QColor(0xff, 0xff, 0xff));
    p.setColor(QPalette::ButtonText, QColor(0xff, 0xff, 0xff));
    p.setColor(QPalette::Base, QColor(0x3d, 0x3d, 0x3d));
    p.setColor(QPalette::Window, QColor(0x22, 0x20, 0x20));
    p.setColor(QPalette::Shadow, QColor(0xe7, 0xe4, 0xe0));
    p.setColor(QPalette::Highlight, QColor(0x12, 0x60, 0x8a));
    p.setColor(QPalette::HighlightedText, QColor(0xf9, 0xf9, 0xf9));
    p.setColor(QPalette::AlternateBase, QColor(0x5c, 0x5b, 0x5a));
    p.setColor(QPalette::ToolTipBase, QColor(0x3f, 0x3f, 0x36));
    p.setColor(QPalette::ToolTipText, QColor(0xff, 0xff, 0xff));
    return p;
}

// Gives 0 for black up to 1 for white, since the three weights add up to 1. Alpha plays no part.
double luminance(QRgb rgb)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        // Turns a gamma-coded sRGB value into linear light. Near black the curve is a straight
        // line: 10 (10/255 = 0.039) takes the first branch, 11 (0.043) the power.
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

// The order of the two colours does not matter, as the lighter goes on top. White and black give
// 1.05 / 0.05 = 21, the highest result; equal colours give 1, the lowest.
double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of a part of the picture: its background is its most frequent colour, its text
// the pixel that stands out most from it. 1 when the part is of one colour: no text shows.
struct Measured
{
    QRgb background;
    QRgb text;
    double ratio;
};

// Counts the colours of the part, takes the most frequent as background, then looks for the colour
// of highest contrast against it. One pixel is enough to set the text colour, so frames and focus
// marks must be kept out of the part by the caller.
Measured measure(const QImage &picture, const QRect &part)
{
    QHash<QRgb, int> counts;
    // QRect's bottom() and right() are the last row and column inside it, hence <=. Setting the
    // alpha bits counts pixels that differ only in alpha as one colour.
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
            ++counts[picture.pixel(x, y) | 0xff000000];
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    // Starting at 1 with the background as text leaves a one-colour part at that result, because
    // the background's contrast with itself is not greater than 1.
    Measured m{background, background, 1.0};
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double ratio = contrast(background, it.key());
        if (ratio > m.ratio) {
            m.ratio = ratio;
            m.text = it.key();
        }
    }
    return m;
}

// The control's rectangle in the coordinates of the window, which must be its ancestor for mapTo
// to work. The inset comes off every side to leave the frame out: with 4, a control 100 by 30
// gives 92 by 22.
QRect inside(const QWidget *control, const QWidget *window, int inset)
{
    return QRect(control->mapTo(window, QPoint(0, 0)), control->size()).adjusted(inset, inset, -inset, -inset);
}
} // namespace

class TestDarkTheme : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void textStaysReadable_data();
    void textStaysReadable();
    void boxesKeepTheirColours();
};

void TestDarkTheme::initTestCase()
{
    // QTest calls initTestCase once before the other slots, so the style and palette are in place
    // before a window is built. With the style fixed, the measured pixels do not depend on the
    // desktop's own style.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(darkPalette());
}

// Each value must be a key of the parts table in textStaysReadable. An unknown one would give a
// default pair there, whose picture pointer is null.
void TestDarkTheme::textStaysReadable_data()
{
    QTest::addColumn<QString>("part");
    QTest::newRow("search box") << "searchBox";
    QTest::newRow("word list, a word not selected") << "listedWord";
    QTest::newRow("word list, the selected word") << "selectedWord";
    QTest::newRow("translation box") << "translationBox";
    QTest::newRow("About window, panel") << "aboutPanel";
    QTest::newRow("About window, product name") << "aboutTitle";
    QTest::newRow("About window, text box") << "notesBox";
    QTest::newRow("action button") << "actionButton";
    QTest::newRow("exit button") << "exitButton";
    QTest::newRow("About window, Ok") << "okButton";
}

void TestDarkTheme::textStaysReadable()
{
    QFETCH(QString, part);

    ScratchDir dir;
    Fixture::writeFile(
        Fixture::records({{"cat", cp1251("кот")}, {"catalog", cp1251("каталог")}, {"category", cp1251("категория")}}));
    MainWindowFixture w;
    QVERIFY(w.show());
    // All three stored words begin with "cat". The measuring below counts on them being listed
    // together, with "cat" in row 0 left unselected and "catalog" in row 1 selected by the click.
    QTest::keyClicks(w.form.searchBox(), "cat");
    QVERIFY(w.clickWord("catalog"));
    // Makes sure the click has taken effect before the pictures are made; otherwise the selected
    // row and the translation would be measured without their text.
    QCOMPARE(w.form.translationBox()->text(), QStringLiteral("каталог"));
    // The focus in a box other than the ones measured, so no focus mark lies on them.
    w.form.aboutButton()->setFocus(Qt::OtherFocusReason);
    AboutWindow about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));

    // Both windows are grabbed once, after the last change to them, so each part is measured on
    // the same finished state.
    const QImage main = w.form.grab().toImage();
    const QImage aboutPicture = about.grab().toImage();
    const WordList *list = w.form.wordList();
    // visualRect answers in the coordinates of the list's viewport, so the place is mapped from
    // the viewport, not from the list, whose frame would shift it. One pixel comes off each side
    // to keep clear of the row's edge.
    const auto row = [&](int number) {
        const QRect place = list->visualRect(list->model()->index(number, 0));
        return QRect(list->viewport()->mapTo(&w.form, place.topLeft()), place.size()).adjusted(1, 1, -1, -1);
    };
    // The table holds pointers to the two local pictures, so these must outlive it. Each rectangle
    // is in the coordinates of the window whose picture stands beside it; pairing it with the
    // other picture would measure the wrong place.
    const QHash<QString, std::pair<const QImage *, QRect>> parts{
        {"searchBox", {&main, inside(w.form.searchBox(), &w.form, 4)}},
        {"listedWord", {&main, row(0)}},
        {"selectedWord", {&main, row(1)}},
        {"translationBox", {&main, inside(w.form.translationBox(), &w.form, 4)}},
        {"aboutPanel", {&aboutPicture, inside(about.panel(), &about, 3)}},
        {"aboutTitle", {&aboutPicture, inside(about.titleLabel(), &about, 0)}},
        {"notesBox", {&aboutPicture, inside(about.notesBox(), &about, 4)}},
        {"actionButton", {&main, inside(w.form.actionButton(), &w.form, 3)}},
        {"exitButton", {&main, inside(w.form.exitButton(), &w.form, 3)}},
        {"okButton", {&aboutPicture, inside(about.okButton(), &about, 3)}},
    };
    const auto [picture, place] = parts.value(part);
    // Checked before measuring, because QImage::pixel gives no real colour for a point outside the
    // picture, and such a value would be counted like any other.
    QVERIFY(picture->rect().contains(place));
    const Measured m = measure(*picture, place);
    // The mask drops the alpha bits, leaving six hex digits for red, green and blue.
    qInfo("%s: text #%06x on #%06x, %.2f:1", qPrintable(part), m.text & 0xffffff, m.background & 0xffffff, m.ratio);
    QVERIFY2(m.ratio >= 4.5, qPrintable(QStringLiteral("contrast %1:1").arg(m.ratio, 0, 'f', 2)));
}

// Compares the widgets' palettes instead of rendered pixels, so neither window has to be shown and
// no dictionary is written.
void TestDarkTheme::boxesKeepTheirColours()
{
    MainWindowFixture w;
    AboutWindow about;
    const QColor cream(255, 251, 240);
    // The casts give the three boxes one common type, without which the braced list has no element
    // type to loop over.
    for (QWidget *box : {static_cast<QWidget *>(w.form.searchBox()), static_cast<QWidget *>(w.form.wordList()),
                         static_cast<QWidget *>(w.form.translationBox())}) {
        QCOMPARE(box->palette().color(QPalette::Base), cream);
        QCOMPARE(box->palette().color(QPalette::Text), QColor(Qt::black));
    }
    QCOMPARE(about.panel()->palette().color(QPalette::Window), cream);
    QCOMPARE(about.notesBox()->palette().color(QPalette::Base), QColor(Qt::white));
    QCOMPARE(about.notesBox()->palette().color(QPalette::Text), QColor(Qt::black));
    // The buttons keep the theme's face and text.
    for (const QPushButton *button : {w.form.actionButton(), w.form.exitButton(), about.okButton()}) {
        // The expected colours come from the same darkPalette() that initTestCase gave the
        // application, so a button with a face or text colour of its own fails here.
        QCOMPARE(button->palette().color(QPalette::Button), darkPalette().color(QPalette::Button));
        QCOMPARE(button->palette().color(QPalette::ButtonText), darkPalette().color(QPalette::ButtonText));
    }
}

QTEST_MAIN(TestDarkTheme)
#include "tst_darktheme.moc"
