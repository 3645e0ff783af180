// A translation that does not fit the translation box: a vertical scroll bar shows in the
// box while, and only while, some of its text lies outside the box, whether the text was
// looked up or typed; the box keeps its place and size, scrolling shows every line, and the
// language mark stays in sight beside the bar.

#include "support/dictfixture.h"
#include "support/typing.h"
#include "ui/languagemark.h"
#include "ui/searchbox.h"
#include "ui/translationbox.h"
#include "windowsupport/mainwindowfixture.h"

#include <QScrollBar>
#include <QTest>
#include <QTextCursor>

using Fixture::cp1251;

namespace {
const QRect BoxPlace(8, 160, 265, 129);

QScrollBar *barOf(TranslationBox *box)
{
    return box->verticalScrollBar();
}

// Where the end of the text is drawn, in the viewport's coordinates, at the box's present
// scroll position.
QRect endOfText(TranslationBox *box)
{
    QTextCursor end(box->document());
    end.movePosition(QTextCursor::End);
    return box->cursorRect(end);
}

// Whether the whole text is in sight with the box scrolled to its top: the first line at the
// top and the last one above the viewport's bottom edge.
bool wholeTextInSight(TranslationBox *box)
{
    barOf(box)->setValue(0);
    const QRect end = endOfText(box);
    return end.top() >= 0 && end.bottom() < box->viewport()->height();
}

// Whether scrolling to the bottom brings the last line into sight.
bool lastLineReachable(TranslationBox *box)
{
    barOf(box)->setValue(barOf(box)->maximum());
    const QRect end = endOfText(box);
    const bool reached = end.top() >= 0 && end.bottom() < box->viewport()->height();
    barOf(box)->setValue(0);
    return reached;
}

// Fails unless the bar shows exactly when some of the text is out of sight, and then lets
// the user scroll to the last line; the box stays where it was laid out.
bool barTellsTheTruth(TranslationBox *box, QString *why)
{
    const bool shown = barOf(box)->isVisible();
    const bool inSight = wholeTextInSight(box);
    if (box->geometry() != BoxPlace) {
        *why = QStringLiteral("the box moved or changed its size");
        return false;
    }
    if (shown == inSight) {
        *why =
            shown ? QStringLiteral("a scroll bar over a text that fits") : QStringLiteral("text out of sight, no bar");
        return false;
    }
    if (shown && !lastLineReachable(box)) {
        *why = QStringLiteral("the bar does not reach the last line");
        return false;
    }
    return true;
}

// The mark's navy pixels as drawn over the box, the bar included: none where it is covered.
int markPixels(QWidget *box)
{
    const QImage image = box->grab(LanguageMark::place(box)).toImage().convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == LanguageMark::Colour.rgb();
    return count;
}

// A translation of `lines` lines of Russian words, with the stored line breaks.
std::string linesOf(int lines)
{
    std::string text;
    for (int i = 0; i < lines; ++i) {
        if (i > 0)
            text += "\r\n";
        text += cp1251("строка ") + std::to_string(i + 1);
    }
    return text;
}
} // namespace

class TestOverflow : public QObject
{
    Q_OBJECT

private slots:
    void lookedUpTranslationShowsABarOnlyWhenItDoesNotFit_data();
    void lookedUpTranslationShowsABarOnlyWhenItDoesNotFit();
    void typingBringsTheBarWhenTheTextStopsFitting_data();
    void typingBringsTheBarWhenTheTextStopsFitting();
    void markStaysInSightBesideTheBar();
};

void TestOverflow::lookedUpTranslationShowsABarOnlyWhenItDoesNotFit_data()
{
    QTest::addColumn<QStringList>("searches"); // typed one after another, each over the last
    QTest::addColumn<bool>("bar");             // after the last

    QTest::newRow("a short translation") << QStringList{"go"} << false;
    QTest::newRow("three lines") << QStringList{"three"} << false;
    QTest::newRow("fourteen lines, the second homonym out of sight") << QStringList{"shoal"} << true;
    QTest::newRow("one line of 250 characters that wraps") << QStringList{"wrapped"} << true;
    QTest::newRow("a word without a record") << QStringList{"nothing"} << false;
    QTest::newRow("a long translation, then a short one") << QStringList{"shoal", "go"} << false;
    QTest::newRow("a short translation, then a long one") << QStringList{"go", "shoal"} << true;
    QTest::newRow("a long translation, then the search box emptied") << QStringList{"shoal", ""} << false;
}

void TestOverflow::lookedUpTranslationShowsABarOnlyWhenItDoesNotFit()
{
    QFETCH(QStringList, searches);
    QFETCH(bool, bar);
    ScratchDir dir;
    std::string wrapped;
    for (int i = 0; wrapped.size() < 250; ++i)
        wrapped += cp1251("ЖЩШЮМ ");
    wrapped.resize(250);
    Fixture::writeFile(Fixture::records(
        {{"go", cp1251("идти")}, {"three", linesOf(3)}, {"shoal", linesOf(14)}, {"wrapped", wrapped}}));
    MainWindowFixture w;
    QVERIFY(w.show());
    TranslationBox *box = w.form.translationBox();
    for (const QString &search : searches) {
        w.form.searchBox()->selectAll();
        if (search.isEmpty())
            QTest::keyClick(w.form.searchBox(), Qt::Key_Backspace);
        else
            QTest::keyClicks(w.form.searchBox(), search);
        QString why;
        QTRY_VERIFY2(barTellsTheTruth(box, &why), qPrintable(search + QStringLiteral(": ") + why));
    }
    QCOMPARE(barOf(box)->isVisible(), bar);
    // A new translation is shown from its first line.
    QCOMPARE(barOf(box)->value(), 0);
}

void TestOverflow::typingBringsTheBarWhenTheTextStopsFitting_data()
{
    QTest::addColumn<QString>("unit"); // typed again and again until the box takes no more

    QTest::newRow("words that wrap") << QStringLiteral("ЖЩШЮМ ");
    QTest::newRow("short lines") << QStringLiteral("да\n");
    QTest::newRow("empty lines") << QStringLiteral("\n");
    QTest::newRow("one long word") << QStringLiteral("щ");
}

void TestOverflow::typingBringsTheBarWhenTheTextStopsFitting()
{
    QFETCH(QString, unit);
    ScratchDir dir;
    Fixture::writeFile({});
    MainWindowFixture w;
    QVERIFY(w.show());
    TranslationBox *box = w.form.translationBox();
    box->setFocus(Qt::TabFocusReason);

    // Typed until the box is full: the bar comes once, when the text stops fitting, and stays.
    int shownAt = -1;
    QString before;
    for (int step = 0; step == 0 || before != box->text(); ++step) {
        before = box->text();
        Typing::type(box, unit);
        QString why;
        QTRY_VERIFY2(barTellsTheTruth(box, &why), qPrintable(QStringLiteral("step %1: %2").arg(step).arg(why)));
        if (barOf(box)->isVisible() && shownAt < 0)
            shownAt = step;
        QVERIFY2(shownAt < 0 || barOf(box)->isVisible(), "the bar went while the text grew");
    }
    QVERIFY2(shownAt > 0, "250 bytes of it fill more than the box shows");

    // Erased again from the end: the bar goes when the text fits again.
    box->moveCursor(QTextCursor::End);
    while (!box->text().isEmpty()) {
        QTest::keyClick(box, Qt::Key_Backspace);
        QString why;
        QTRY_VERIFY2(barTellsTheTruth(box, &why), qPrintable(QStringLiteral("erasing: ") + why));
    }
    QVERIFY(!barOf(box)->isVisible());
}

void TestOverflow::markStaysInSightBesideTheBar()
{
    ScratchDir dir;
    Fixture::writeFile(Fixture::records({{"go", cp1251("идти")}, {"shoal", linesOf(14)}}));
    MainWindowFixture w;
    QVERIFY(w.show());
    TranslationBox *box = w.form.translationBox();
    QTest::keyClicks(w.form.searchBox(), "go");
    box->setFocus(Qt::TabFocusReason);
    w.language.set(InputLanguage::Russian);
    const QRect besideText = LanguageMark::place(box);
    QVERIFY(markPixels(box) > 0);

    w.form.searchBox()->setFocus(Qt::TabFocusReason);
    w.form.searchBox()->selectAll();
    QTest::keyClicks(w.form.searchBox(), "shoal");
    box->setFocus(Qt::TabFocusReason);
    w.language.set(InputLanguage::Russian);
    QTRY_VERIFY(barOf(box)->isVisible());
    // Left of the bar, in the strip beside the text, drawn whole over the box.
    const QRect bar(barOf(box)->mapTo(box, QPoint(0, 0)), barOf(box)->size());
    const QRect besideBar = LanguageMark::place(box);
    QVERIFY(!besideBar.intersects(bar));
    QVERIFY(!besideBar.intersects(box->viewport()->geometry()));
    QCOMPARE(besideBar.top(), besideText.top());
    QCOMPARE(besideBar.size(), besideText.size());
    QTRY_VERIFY(markPixels(box) > 0);

    // And back where it was when the bar goes.
    w.form.searchBox()->setFocus(Qt::TabFocusReason);
    w.form.searchBox()->selectAll();
    QTest::keyClicks(w.form.searchBox(), "go");
    box->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(!barOf(box)->isVisible());
    QCOMPARE(LanguageMark::place(box), besideText);
    QTRY_VERIFY(markPixels(box) > 0);
}

QTEST_MAIN(TestOverflow)
#include "tst_overflow.moc"
