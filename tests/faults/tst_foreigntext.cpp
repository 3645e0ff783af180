// Characters that Windows-1251 cannot hold, typed, pasted or committed by an input method into
// the search box and the translation box: the boxes refuse them, so what is stored is exactly
// what the boxes show, and nothing is stored half-converted.

#include "faults/windowuser.h"
#include "support/dictfixture.h"
#include "support/recordedevents.h"
#include "support/typing.h"
#include "ui/searchbox.h"
#include "ui/translationbox.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QTest>

using Fixture::cp1251;

namespace {
// The way in matters to the result: typed text reaches the box one character at a time and loses
// only what is refused, while a paste, a commit or a single key brings its text as a whole.
enum class Input { Typed, OneKey, Pasted, InputMethod };

void enter(WindowUser &user, QWidget *box, Input how, const QString &text)
{
    switch (how) {
    case Input::Typed:
        Typing::type(box, text);
        break;
    case Input::OneKey: // a key whose text is more than one UTF-16 unit, as for an emoji
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, text, Qt::NoModifier);
        break;
    case Input::Pasted:
        user.paste(box, text);
        break;
    case Input::InputMethod: {
        // sendEvent() delivers at once and does not take ownership, so the event can live on the
        // stack.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(box, &commit);
        break;
    }
    }
}
} // namespace

class TestForeignText : public QObject
{
    Q_OBJECT

private slots:
    void refusedAndNeverStored_data();
    void refusedAndNeverStored();
};

// Typing "sé" after "cat" leaves "cats", but pasting "s日s" leaves "cat": one character that cannot
// be stored refuses the whole paste, storable letters included.
void TestForeignText::refusedAndNeverStored_data()
{
    QTest::addColumn<bool>("inSearchBox");
    QTest::addColumn<Input>("how");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("box"); // what the box holds afterwards

    // One character, U+1F600, but two UTF-16 units, so a box that looked at single units would see
    // two halves of it.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString noBreakSpace(QChar(0x00A0));
    // The search box holds "cat" and the translation box "кот" before.
    QTest::newRow("search box, typed accented letter") << true << Input::Typed << QStringLiteral("sé") << "cats";
    QTest::newRow("search box, typed ideographs") << true << Input::Typed << QStringLiteral("日本") << "cat";
    QTest::newRow("search box, typed emoji") << true << Input::Typed << emoji << "cat";
    QTest::newRow("search box, emoji from one key") << true << Input::OneKey << emoji << "cat";
    // Ctrl of Ctrl+V selects all of the search box, so a paste replaces its text.
    QTest::newRow("search box, pasted mixed text") << true << Input::Pasted << QStringLiteral("s日s") << "cat";
    QTest::newRow("search box, pasted storable text") << true << Input::Pasted << QStringLiteral("s€") << "s€";
    // Some characters are replaced instead of refused: the sharp s becomes "ss" and the no-break
    // space a plain one, which gives "Strasse x".
    QTest::newRow("search box, pasted sharp s and no-break space")
        << true << Input::Pasted << QStringLiteral("Stra\u00DFe\u00A0x") << "Strasse x";
    QTest::newRow("search box, input method") << true << Input::InputMethod << QStringLiteral("日本") << "cat";
    QTest::newRow("translation box, typed Euro sign and ideograph")
        << false << Input::Typed << QStringLiteral("€日") << QStringLiteral("кот€");
    QTest::newRow("translation box, typed emoji") << false << Input::Typed << emoji << QStringLiteral("кот");
    QTest::newRow("translation box, emoji from one key") << false << Input::OneKey << emoji << QStringLiteral("кот");
    QTest::newRow("translation box, pasted mixed text")
        << false << Input::Pasted << QStringLiteral("ок 日本") << QStringLiteral("кот");
    // Unlike in the search box, the paste is added after the "кот" already there, and its line
    // break is kept.
    QTest::newRow("translation box, pasted storable text")
        << false << Input::Pasted << QStringLiteral("ок\nёж") << QStringLiteral("коток\nёж");
    // Windows-1251 does have a code for the no-break space, 0xA0, yet the box turns it into a
    // plain space.
    QTest::newRow("translation box, pasted no-break space becomes a space")
        << false << Input::Pasted << noBreakSpace + QStringLiteral("ёж") << QStringLiteral("кот ёж");
    // The soft hyphen and the zero-width space vanish, the ligature becomes the two letters "fi",
    // and the plain space between them stays.
    QTest::newRow("translation box, pasted soft hyphen, zero-width space and ligature")
        << false << Input::Pasted << QStringLiteral("ёж\u00AD\u200B \uFB01") << QStringLiteral("котёж fi");
    QTest::newRow("translation box, input method")
        << false << Input::InputMethod << QStringLiteral("ёж日") << QStringLiteral("кот");
    QTest::newRow("translation box, input method storable")
        << false << Input::InputMethod << QStringLiteral("ёж") << QStringLiteral("котёж");
}

void TestForeignText::refusedAndNeverStored()
{
    QFETCH(bool, inSearchBox);
    QFETCH(Input, how);
    QFETCH(QString, text);
    QFETCH(QString, box);
    // Declared before the window, so it is destroyed after it.
    ScratchDir dir;
    Fixture::writeFile({});
    WindowUser user;

    user.search("cat");
    if (inSearchBox)
        enter(user, user.form.searchBox(), how, text);
    user.typeTranslation(QStringLiteral("кот"));
    if (!inSearchBox)
        enter(user, user.form.translationBox(), how, text);

    // The box that was not under test must still hold its own text, so both are compared in each
    // row.
    const QString word = inSearchBox ? box : QStringLiteral("cat");
    const QString translation = inSearchBox ? QStringLiteral("кот") : box;
    QCOMPARE(user.search(), word);
    QCOMPARE(user.translation(), translation);
    // The dictionary starts empty, so the word cannot be found and the button has to offer adding
    // it.
    QCOMPARE(user.caption(), QStringLiteral("Add"));
    user.clickAction();

    // The list must hold this one event and nothing else, so a refusal that raised a recorded
    // event would fail here.
    QCOMPARE(user.notifier.take(), QStringList{Events::Added});
    // The box separates lines with LF and the file with CRLF: "коток\nёж" is stored as
    // "коток\r\nёж".
    QString stored = translation;
    stored.replace(u'\n', QLatin1String("\r\n"));
    // The whole file is compared with a single record, so a stray byte or a second record would
    // show.
    QCOMPARE(Fixture::readFile(),
             Fixture::record(cp1251(word.toUtf8().constData()), cp1251(stored.toUtf8().constData())));
}

QTEST_MAIN(TestForeignText)
#include "tst_foreigntext.moc"
