// The mark of the program's input language: "EN" or "RU" inside the right end of the box that
// has the focus, never over its text, and the language given to screen readers.

#include "support/dictfixture.h"
#include "ui/languagemark.h"
#include "ui/searchbox.h"
#include "ui/translationbox.h"
#include "windowsupport/mainwindowfixture.h"

#include <QAccessible>
#include <QPushButton>
#include <QTest>

namespace {
constexpr InputLanguage::Language Us = InputLanguage::English;
constexpr InputLanguage::Language Ru = InputLanguage::Russian;

QWidget *box(MainWindowFixture &w, const QString &name)
{
    return w.control(name);
}

// The mark's part of the box as drawn.
QImage markOf(QWidget *box)
{
    return box->grab(LanguageMark::place(box)).toImage().convertToFormat(QImage::Format_RGB32);
}

int pixelsOf(const QImage &image, const QColor &colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour.rgb();
    return count;
}
} // namespace

class TestLanguageMark : public QObject
{
    Q_OBJECT
private slots:
    void markShowsTheLanguage_data();
    void markShowsTheLanguage();
    void textNeverRunsUnderTheMark_data();
    void textNeverRunsUnderTheMark();
    void screenReadersHearTheLanguage();
};

void TestLanguageMark::markShowsTheLanguage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("other");
    QTest::newRow("search box") << "searchBox"
                                << "translationBox";
    QTest::newRow("translation box") << "translationBox"
                                     << "searchBox";
}

void TestLanguageMark::markShowsTheLanguage()
{
    QFETCH(QString, name);
    QFETCH(QString, other);
    ScratchDir dir;
    MainWindowFixture w;
    QVERIFY(w.show());
    QWidget *marked = box(w, name);
    const QColor cream(255, 251, 240);

    marked->setFocus(Qt::OtherFocusReason);
    w.language.set(Us);
    const QImage english = markOf(marked);
    w.language.set(Ru);
    const QImage russian = markOf(marked);
    QVERIFY(pixelsOf(english, LanguageMark::Colour) > 0);
    QVERIFY(pixelsOf(english, LanguageMark::TextColour) > 0);
    QVERIFY(pixelsOf(russian, LanguageMark::TextColour) > 0);
    QVERIFY(english != russian);

    // Only the box with the focus shows it, in either language; the other box and a box that
    // has lost the focus to a button show their own background there.
    box(w, other)->setFocus(Qt::OtherFocusReason);
    QCOMPARE(pixelsOf(markOf(marked), cream), markOf(marked).width() * markOf(marked).height());
    QVERIFY(pixelsOf(markOf(box(w, other)), LanguageMark::Colour) > 0);
    w.form.aboutButton()->setFocus(Qt::OtherFocusReason);
    QCOMPARE(pixelsOf(markOf(box(w, other)), LanguageMark::Colour), 0);

    // A switch redraws it where the focus is.
    marked->setFocus(Qt::OtherFocusReason);
    w.language.set(Us);
    QCOMPARE(markOf(marked), english);
}

void TestLanguageMark::textNeverRunsUnderTheMark_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("search box, 50 wide letters") << "searchBox" << QString(50, u'W');
    QTest::newRow("translation box, a long first line") << "translationBox" << QString(250, u'Ш');
}

void TestLanguageMark::textNeverRunsUnderTheMark()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    ScratchDir dir;
    Fixture::writeFile(QByteArray());
    MainWindowFixture w;
    QVERIFY(w.show());
    if (name == QLatin1String("searchBox"))
        w.form.searchBox()->setText(text);
    else
        w.form.translationBox()->setText(text);
    QWidget *marked = box(w, name);
    w.form.aboutButton()->setFocus(Qt::OtherFocusReason);
    // The strip is the box's cream and nothing else, the caret at either end of the text.
    const QColor cream(255, 251, 240);
    const QImage strip = markOf(marked);
    QCOMPARE(pixelsOf(strip, cream), strip.width() * strip.height());
    if (auto *search = qobject_cast<SearchBox *>(marked)) {
        search->home(false);
        const QImage fromStart = markOf(marked);
        QCOMPARE(pixelsOf(fromStart, cream), fromStart.width() * fromStart.height());
    }
}

void TestLanguageMark::screenReadersHearTheLanguage()
{
    ScratchDir dir;
    MainWindowFixture w;
    for (QWidget *marked : {box(w, "searchBox"), box(w, "translationBox")}) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(marked);
        QVERIFY(accessible);
        w.language.set(Ru);
        QCOMPARE(accessible->text(QAccessible::Description), QStringLiteral("Input language: Russian"));
        w.language.set(Us);
        QCOMPARE(accessible->text(QAccessible::Description), QStringLiteral("Input language: English"));
    }
}

QTEST_MAIN(TestLanguageMark)
#include "tst_languagemark.moc"
