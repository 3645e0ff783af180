// The keyboard: the input language at start and at every place that switches it, the key
// paths between the three boxes, Ctrl and the space in the search box, and the program's
// own keyboard layout, which turns what is typed into the active layout's characters.

#include "dictfixture.h"
#include "platform/keyboardtranslator.h"
#include "mainwindowfixture.h"
#include "ui/searchbox.h"
#include "ui/translationbox.h"
#include "typing.h"
#include "ui/wordlist.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QPushButton>
#include <QTest>

using Fixture::cp1251;
using KeyCodes = KeyboardTranslator::KeyCodes;

namespace {
const QString Us = QStringLiteral("00000409");
const QString Ru = QStringLiteral("00000419");

// One key going down or up, with the modifiers the window system reports with it.
struct Stroke
{
    QEvent::Type type;
    Qt::Key key;
    Qt::KeyboardModifiers held;
};

Stroke press(Qt::Key key, Qt::KeyboardModifiers held = {})
{
    return {QEvent::KeyPress, key, held};
}

Stroke release(Qt::Key key, Qt::KeyboardModifiers held = {})
{
    return {QEvent::KeyRelease, key, held};
}

QTestEventList keys(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QTestEventList events;
    events.addKeyClick(key, modifiers);
    return events;
}

QByteArray carAndCat()
{
    return Fixture::records({{"car", cp1251("машина")}, {"cat", cp1251("кот")}});
}

// The main window as start-up composes it: its layouts, and the program's keyboard layout
// watching every key event of the application.
struct Window : MainWindowFixture
{
    explicit Window(KeyCodes codes = KeyCodes::None)
        : translator(layouts, codes)
    {
        qApp->installEventFilter(&translator);
    }

    KeyboardTranslator translator;

    // A mouse click into a box, where the user would click.
    void click(const QString &name)
    {
        if (name == QLatin1String("Memo1"))
            QTest::mouseClick(form.Memo1->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        else if (name == QLatin1String("ListBox1"))
            QTest::mouseClick(form.ListBox1->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        else
            QTest::mouseClick(control(name), Qt::LeftButton, {}, QPoint(5, 12));
    }

    // Makes a layout active without recording it, as the state a case starts from.
    void startWith(const QString &layout)
    {
        switchKeyboardLayout(layouts, layout.toLatin1().constData(), 0);
        layouts.take();
    }

    // Enters a box as Tab would, which switches nothing, and then makes `layout` active.
    QWidget *enter(const QString &name, const QString &layout)
    {
        QWidget *box = control(name);
        box->setFocus(Qt::TabFocusReason);
        startWith(layout);
        return box;
    }

    // What the search box or the translation box holds.
    QString text(const QString &name) const
    {
        return name == QLatin1String("Edit1") ? form.Edit1->text() : form.Memo1->text();
    }
};

// A key as the window system delivers it, with its physical key code.
void typeKey(QWidget *box, quint32 scanCode, const QString &text, Qt::KeyboardModifiers modifiers)
{
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, Qt::Key_unknown, modifiers, scanCode, 0, 0, text);
        QApplication::sendEvent(box, &event);
    }
}
} // namespace

Q_DECLARE_METATYPE(Stroke)

class TestKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void startsInUsEnglish();
    void switchPoints_data();
    void switchPoints();
    void searchBoxKeysLeaveTheListAsItIs_data();
    void searchBoxKeysLeaveTheListAsItIs();
    void enterInTheListSelectsTheWholeSearchText();
    void ctrlSelectsTheWholeSearchText();
    void ctrlDoesNothingOfItsOwnElsewhere();
    void leadingSpaceIsRefused_data();
    void leadingSpaceIsRefused();
    void russianInTheTranslationBoxThenEnglishInTheSearchBox();
    void typingFollowsTheLayout_data();
    void typingFollowsTheLayout();
    void physicalKeyDecides_data();
    void physicalKeyDecides();
    void pasteIsNeverTranslated_data();
    void pasteIsNeverTranslated();
    void inputMethodCharactersFollowTheLayout_data();
    void inputMethodCharactersFollowTheLayout();
    void altShiftSwitchesByHand_data();
    void altShiftSwitchesByHand();
};

void TestKeyboard::startsInUsEnglish()
{
    ScratchDir dir;
    Window w;
    QCOMPARE(w.layouts.take(), (QStringList{"load 00000409 0", "activate 00000409 0"}));
    QCOMPARE(w.layouts.active(), Us);
    QVERIFY(w.show());
    QCOMPARE(w.layouts.take(), QStringList());
    QCOMPARE(QApplication::focusWidget(), w.form.Edit1);
}

void TestKeyboard::switchPoints_data()
{
    QTest::addColumn<bool>("words");      // the list holds words
    QTest::addColumn<QString>("before");  // the layout active before
    QTest::addColumn<QString>("focus");   // the control that has the focus before
    QTest::addColumn<QString>("clicked"); // the box clicked, if any
    QTest::addColumn<QString>("target");  // the control that gets the keys
    QTest::addColumn<QTestEventList>("typed");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("focusAfter");

    const QStringList toUsOnClick{"load 00000409 1", "activate 00000409 1"};
    const QStringList toRuOnClick{"load 00000419 1", "activate 00000419 1"};
    const QStringList toUs{"load 00000409 0", "activate 00000409 0"};
    const QStringList toRu{"load 00000419 0", "activate 00000419 0"};
    const QStringList none;
    const QTestEventList nothing;

    QTest::newRow("click into the search box") << true << Ru << "Memo1"
                                               << "Edit1"
                                               << "Edit1" << nothing << toUsOnClick << Us << "Edit1";
    QTest::newRow("click into the search box that has the focus") << true << Ru << "Edit1"
                                                                  << "Edit1"
                                                                  << "Edit1" << nothing << toUsOnClick << Us << "Edit1";
    QTest::newRow("click into the translation box") << true << Us << "Edit1"
                                                    << "Memo1"
                                                    << "Memo1" << nothing << toRuOnClick << Ru << "Memo1";
    QTest::newRow("click into the translation box that has the focus")
        << true << Us << "Memo1"
        << "Memo1"
        << "Memo1" << nothing << toRuOnClick << Ru << "Memo1";

    QTest::newRow("Enter in the word list") << true << Ru << "ListBox1"
                                            << ""
                                            << "ListBox1" << keys(Qt::Key_Return) << toUs << Us << "Edit1";
    QTest::newRow("Shift+Enter in the word list")
        << true << Ru << "ListBox1"
        << ""
        << "ListBox1" << keys(Qt::Key_Return, Qt::ShiftModifier) << toUs << Us << "Edit1";
    QTest::newRow("Ctrl+Enter in the word list")
        << true << Ru << "ListBox1"
        << ""
        << "ListBox1" << keys(Qt::Key_Return, Qt::ControlModifier) << toUs << Us << "Edit1";
    QTest::newRow("Enter on the keypad in the word list") << true << Ru << "ListBox1"
                                                          << ""
                                                          << "ListBox1" << keys(Qt::Key_Enter) << toUs << Us << "Edit1";
    QTest::newRow("Enter in an empty word list") << false << Ru << "ListBox1"
                                                 << ""
                                                 << "ListBox1" << keys(Qt::Key_Return) << toUs << Us << "Edit1";
    QTest::newRow("Enter in the word list while English is active")
        << true << Us << "ListBox1"
        << ""
        << "ListBox1" << keys(Qt::Key_Return) << toUs << Us << "Edit1";
    QTest::newRow("Right in the word list") << true << Us << "ListBox1"
                                            << ""
                                            << "ListBox1" << keys(Qt::Key_Right) << toRu << Ru << "Memo1";
    QTest::newRow("Shift+Right in the word list")
        << true << Us << "ListBox1"
        << ""
        << "ListBox1" << keys(Qt::Key_Right, Qt::ShiftModifier) << toRu << Ru << "Memo1";
    QTest::newRow("Right in an empty word list") << false << Us << "ListBox1"
                                                 << ""
                                                 << "ListBox1" << keys(Qt::Key_Right) << toRu << Ru << "Memo1";
    QTest::newRow("Up in the word list") << true << Ru << "ListBox1"
                                         << ""
                                         << "ListBox1" << keys(Qt::Key_Up) << none << Ru << "ListBox1";
    QTest::newRow("Down in the word list") << true << Ru << "ListBox1"
                                           << ""
                                           << "ListBox1" << keys(Qt::Key_Down) << none << Ru << "ListBox1";
    QTest::newRow("Left in the word list") << true << Ru << "ListBox1"
                                           << ""
                                           << "ListBox1" << keys(Qt::Key_Left) << none << Ru << "ListBox1";
    QTest::newRow("a letter in the word list") << true << Ru << "ListBox1"
                                               << ""
                                               << "ListBox1" << keys(Qt::Key_C) << none << Ru << "ListBox1";

    QTest::newRow("Enter in the search box") << true << Ru << "Edit1"
                                             << ""
                                             << "Edit1" << keys(Qt::Key_Return) << none << Ru << "ListBox1";
    QTest::newRow("Shift+Enter in the search box")
        << true << Ru << "Edit1"
        << ""
        << "Edit1" << keys(Qt::Key_Return, Qt::ShiftModifier) << none << Ru << "ListBox1";
    QTest::newRow("Ctrl+Enter in the search box")
        << true << Ru << "Edit1"
        << ""
        << "Edit1" << keys(Qt::Key_Return, Qt::ControlModifier) << none << Ru << "ListBox1";
    QTest::newRow("Down in the search box") << true << Ru << "Edit1"
                                            << ""
                                            << "Edit1" << keys(Qt::Key_Down) << none << Ru << "ListBox1";
    QTest::newRow("Down in the search box with an empty list")
        << false << Ru << "Edit1"
        << ""
        << "Edit1" << keys(Qt::Key_Down) << none << Ru << "ListBox1";
    QTest::newRow("Enter in the search box with an empty list")
        << false << Us << "Edit1"
        << ""
        << "Edit1" << keys(Qt::Key_Return) << none << Us << "ListBox1";
    QTest::newRow("Ctrl in the search box") << true << Ru << "Edit1"
                                            << ""
                                            << "Edit1" << keys(Qt::Key_Control) << none << Ru << "Edit1";

    QTest::newRow("Tab from the word list into the translation box")
        << true << Us << "ListBox1"
        << ""
        << "ListBox1" << keys(Qt::Key_Tab) << none << Us << "Memo1";
    QTest::newRow("Tab from the About button into the search box")
        << true << Ru << "Button4"
        << ""
        << "Button4" << keys(Qt::Key_Tab) << none << Ru << "Edit1";
    QTest::newRow("Shift+Tab from the translation box into the word list")
        << true << Us << "Memo1"
        << ""
        << "Memo1" << keys(Qt::Key_Backtab, Qt::ShiftModifier) << none << Us << "ListBox1";
}

void TestKeyboard::switchPoints()
{
    QFETCH(bool, words);
    QFETCH(QString, before);
    QFETCH(QString, focus);
    QFETCH(QString, clicked);
    QFETCH(QString, target);
    QFETCH(QTestEventList, typed);
    QFETCH(QStringList, calls);
    QFETCH(QString, after);
    QFETCH(QString, focusAfter);

    ScratchDir dir;
    Fixture::writeFile(carAndCat());
    Window w;
    QVERIFY(w.show());
    if (words) {
        QTest::keyClicks(w.form.Edit1, "ca");
        QCOMPARE(w.form.ListBox1->count(), 2);
    }
    w.control(focus)->setFocus(Qt::OtherFocusReason);
    QCOMPARE(QApplication::focusWidget(), w.control(focus));
    w.startWith(before);

    if (!clicked.isEmpty())
        w.click(clicked);
    typed.simulate(w.control(target));

    QCOMPARE(w.layouts.take(), calls);
    QCOMPARE(w.layouts.active(), after);
    QCOMPARE(QApplication::focusWidget(), w.control(focusAfter));
    QCOMPARE(w.notifier.events, QStringList());
}

void TestKeyboard::searchBoxKeysLeaveTheListAsItIs_data()
{
    QTest::addColumn<QTestEventList>("typed");
    QTest::newRow("Enter") << keys(Qt::Key_Return);
    QTest::newRow("Down") << keys(Qt::Key_Down);
    QTest::newRow("Shift+Down") << keys(Qt::Key_Down, Qt::ShiftModifier);
}

void TestKeyboard::searchBoxKeysLeaveTheListAsItIs()
{
    QFETCH(QTestEventList, typed);
    ScratchDir dir;
    Fixture::writeFile(carAndCat());
    Window w;
    QVERIFY(w.show());
    QTest::keyClicks(w.form.Edit1, "ca");
    QVERIFY(w.clickWord("cat"));
    QCOMPARE(w.form.ListBox1->selectedText(), QStringLiteral("cat"));
    w.click("Edit1");

    typed.simulate(w.form.Edit1);
    QCOMPARE(QApplication::focusWidget(), w.form.ListBox1);
    QCOMPARE(w.form.ListBox1->selectedText(), QStringLiteral("cat"));
    QCOMPARE(w.form.ListBox1->count(), 2);
    QCOMPARE(w.form.Edit1->text(), QStringLiteral("ca"));
    QCOMPARE(w.form.Memo1->text(), QStringLiteral("кот"));
}

void TestKeyboard::enterInTheListSelectsTheWholeSearchText()
{
    ScratchDir dir;
    Fixture::writeFile(carAndCat());
    Window w;
    QVERIFY(w.show());
    QTest::keyClicks(w.form.Edit1, "ca");
    QTest::keyClick(w.form.Edit1, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), w.form.ListBox1);

    QTest::keyClick(w.form.ListBox1, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w.form.Edit1);
    QCOMPARE(w.form.Edit1->selectedText(), QStringLiteral("ca"));
    // What is typed next replaces it.
    QTest::keyClicks(w.form.Edit1, "d");
    QCOMPARE(w.form.Edit1->text(), QStringLiteral("d"));
}

void TestKeyboard::ctrlSelectsTheWholeSearchText()
{
    ScratchDir dir;
    Fixture::writeFile({});
    Window w;
    QVERIFY(w.show());
    QTest::keyClicks(w.form.Edit1, "cat");
    w.click("Edit1");
    QCOMPARE(w.form.Edit1->selectedText(), QString());

    QTest::keyClick(w.form.Edit1, Qt::Key_Control);
    QCOMPARE(w.form.Edit1->selectedText(), QStringLiteral("cat"));

    // A shortcut begun with Ctrl then works on the whole text, wherever the caret was.
    w.click("Edit1");
    QTest::keyClick(w.form.Edit1, Qt::Key_End);
    QTest::keyClick(w.form.Edit1, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(w.form.Edit1->text(), QString());
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("cat"));
}

void TestKeyboard::ctrlDoesNothingOfItsOwnElsewhere()
{
    ScratchDir dir;
    Fixture::writeFile(carAndCat());
    Window w;
    QVERIFY(w.show());
    QTest::keyClicks(w.form.Edit1, "ca");
    w.click("Edit1");
    w.form.Memo1->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(w.form.Memo1, "abc");

    QTest::keyClick(w.form.Memo1, Qt::Key_Control);
    QVERIFY(!w.form.Memo1->textCursor().hasSelection());
    w.form.ListBox1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.form.ListBox1, Qt::Key_Control);
    QCOMPARE(w.form.ListBox1->selectedText(), QString());
    QCOMPARE(w.form.Memo1->text(), QStringLiteral("abc"));
}

void TestKeyboard::leadingSpaceIsRefused_data()
{
    QTest::addColumn<QTestEventList>("typed");
    QTest::addColumn<QString>("text");

    QTestEventList space;
    space.addKeyClick(Qt::Key_Space);
    QTest::newRow("space into the empty box is refused") << space << "";

    QTestEventList twice = space;
    twice.addKeyClick(Qt::Key_Space);
    QTest::newRow("every space into the empty box is refused") << twice << "";

    QTestEventList afterLetter;
    afterLetter.addKeyClicks("a ");
    QTest::newRow("space after a letter is accepted") << afterLetter << "a ";

    QTestEventList beforeText;
    beforeText.addKeyClicks("ab");
    beforeText.addKeyClick(Qt::Key_Home);
    beforeText.addKeyClick(Qt::Key_Space);
    QTest::newRow("space before the text is accepted while the box holds text") << beforeText << " ab";

    QTestEventList replacing;
    replacing.addKeyClicks("ab");
    replacing.addKeyClick(Qt::Key_Control);
    replacing.addKeyClick(Qt::Key_Space);
    QTest::newRow("space replacing the whole selected text is accepted") << replacing << " ";

    QTestEventList afterErasing;
    afterErasing.addKeyClicks("a");
    afterErasing.addKeyClick(Qt::Key_Backspace);
    afterErasing.addKeyClick(Qt::Key_Space);
    QTest::newRow("space after the box was emptied again is refused") << afterErasing << "";

    QTestEventList pasted;
    pasted.addKeyClick(Qt::Key_V, Qt::ControlModifier);
    QTest::newRow("a pasted leading space is kept") << pasted << " a";
}

void TestKeyboard::leadingSpaceIsRefused()
{
    QFETCH(QTestEventList, typed);
    QFETCH(QString, text);
    ScratchDir dir;
    Fixture::writeFile({});
    Window w;
    QVERIFY(w.show());
    QApplication::clipboard()->setText(QStringLiteral(" a"));

    typed.simulate(w.form.Edit1);
    QCOMPARE(w.form.Edit1->text(), text);
}

void TestKeyboard::russianInTheTranslationBoxThenEnglishInTheSearchBox()
{
    ScratchDir dir;
    Fixture::writeFile({});
    Window w;
    QVERIFY(w.show());

    w.click("Memo1");
    QCOMPARE(w.layouts.active(), Ru);
    QTest::keyClicks(w.form.Memo1, "ghbdtn");
    QCOMPARE(w.form.Memo1->text(), QStringLiteral("привет"));

    w.click("Edit1");
    QCOMPARE(w.layouts.active(), Us);
    QTest::keyClicks(w.form.Edit1, "cat");
    QCOMPARE(w.form.Edit1->text(), QStringLiteral("cat"));
    QCOMPARE(w.form.Button1->text(), QString());
}

void TestKeyboard::typingFollowsTheLayout_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");

    QTest::newRow("Russian: the letter keys") << "Memo1" << Ru << "qwertyuiop[]asdfghjkl;'zxcvbnm,./`"
                                              << QStringLiteral("йцукенгшщзхъфывапролджэячсмитьбю.ё");
    QTest::newRow("Russian: the letter keys with Shift") << "Memo1" << Ru << "QWERTYUIOP{}ASDFGHJKL:\"ZXCVBNM<>?~"
                                                         << QStringLiteral("ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮ,Ё");
    QTest::newRow("Russian: the digit keys and the backslash") << "Memo1" << Ru << "1234567890-=\\"
                                                               << "1234567890-=\\";
    QTest::newRow("Russian: the digit keys with Shift")
        << "Memo1" << Ru << "!@#$%^&*()_+|" << QStringLiteral("!\"№;%:?*()_+/");
    QTest::newRow("Russian: the space stays") << "Memo1" << Ru << "ghbdtn vbh" << QStringLiteral("привет мир");
    QTest::newRow("Russian: Cyrillic from a Russian system layout stays")
        << "Memo1" << Ru << QStringLiteral("привет Ёж") << QStringLiteral("привет Ёж");
    QTest::newRow("English: Cyrillic from a Russian system layout gives the US keys")
        << "Memo1" << Us << QStringLiteral("руддщ ЙЦУКЕНёЁхъжэбю№") << "hello QWERTY`~[];',.#";
    QTest::newRow("English: signs that both layouts have stay as typed") << "Memo1" << Us << "\";:?.,/1"
                                                                         << "\";:?.,/1";
    QTest::newRow("English: Latin stays") << "Memo1" << Us << "Cat"
                                          << "Cat";
    QTest::newRow("the search box, Russian: the look-up switches to English after the first letter")
        << "Edit1" << Ru << "gh" << QStringLiteral("пh");
    QTest::newRow("the search box, English: Cyrillic gives the US keys")
        << "Edit1" << Us << QStringLiteral("сфе") << "cat";
}

void TestKeyboard::typingFollowsTheLayout()
{
    QFETCH(QString, box);
    QFETCH(QString, layout);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    ScratchDir dir;
    Fixture::writeFile({});
    Window w;
    QVERIFY(w.show());
    QWidget *target = w.enter(box, layout);

    bool latin1 = true;
    for (const QChar ch : typed)
        latin1 = latin1 && ch.unicode() < 0x100;
    if (latin1)
        QTest::keyClicks(target, typed); // with the key codes of a US keyboard
    else
        Typing::type(target, typed);

    QCOMPARE(w.text(box), text);
}

void TestKeyboard::physicalKeyDecides_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<uint>("scanCode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QString>("text");

    // X11 key codes: g 42, h 43, apostrophe 48, 2 11, 3 12, full stop 60, slash 61.
    QTest::newRow("Russian, US system layout: the g key") << Ru << 42u << "g" << false << QStringLiteral("п");
    QTest::newRow("Russian, US system layout: the full stop key") << Ru << 60u << "." << false << QStringLiteral("ю");
    QTest::newRow("Russian, US system layout: the slash key gives the full stop") << Ru << 61u << "/" << false << ".";
    QTest::newRow("Russian, US system layout: Shift+2 gives the double quote") << Ru << 11u << "@" << true << "\"";
    QTest::newRow("Russian, US system layout: Shift+3 gives the number sign")
        << Ru << 12u << "#" << true << QStringLiteral("№");
    QTest::newRow("Russian, US system layout: Shift on the apostrophe key gives Э")
        << Ru << 48u << "\"" << true << QStringLiteral("Э");
    QTest::newRow("Russian, Russian system layout: the full stop on the slash key stays")
        << Ru << 61u << "." << false << ".";
    QTest::newRow("Russian, Russian system layout: the double quote on the 2 key stays")
        << Ru << 11u << "\"" << true << "\"";
    QTest::newRow("English, Russian system layout: the h key") << Us << 43u << QStringLiteral("р") << false << "h";
    QTest::newRow("English, Russian system layout: the double quote on the 2 key gives @")
        << Us << 11u << "\"" << true << "@";
    QTest::newRow("English, Russian system layout: the full stop on the slash key gives the slash")
        << Us << 61u << "." << false << "/";
    QTest::newRow("English, Russian system layout: the number sign gives #")
        << Us << 12u << QStringLiteral("№") << true << "#";
    QTest::newRow("English, US system layout: the double quote stays") << Us << 48u << "\"" << true << "\"";
    QTest::newRow("a key the window system remapped is taken by its character")
        << Ru << 200u << "g" << false << QStringLiteral("п");
    QTest::newRow("a character the key does not give in either layout is taken by itself")
        << Ru << 42u << "q" << false << QStringLiteral("й");
}

void TestKeyboard::physicalKeyDecides()
{
    QFETCH(QString, layout);
    QFETCH(uint, scanCode);
    QFETCH(QString, typed);
    QFETCH(bool, shift);
    QFETCH(QString, text);
    ScratchDir dir;
    Window w(KeyCodes::Xkb);
    QVERIFY(w.show());
    w.enter("Memo1", layout);

    typeKey(w.form.Memo1, scanCode, typed, shift ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(w.form.Memo1->text(), text);
}

void TestKeyboard::pasteIsNeverTranslated_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("pasted");

    QTest::newRow("Latin into the translation box while Russian is active") << "Memo1" << Ru << "ghbdtn";
    QTest::newRow("Cyrillic into the translation box while English is active")
        << "Memo1" << Us << QStringLiteral("привет");
    QTest::newRow("Latin into the search box while Russian is active") << "Edit1" << Ru << "ghbdtn";
}

void TestKeyboard::pasteIsNeverTranslated()
{
    QFETCH(QString, box);
    QFETCH(QString, layout);
    QFETCH(QString, pasted);
    ScratchDir dir;
    Fixture::writeFile({});
    Window w;
    QVERIFY(w.show());
    QWidget *target = w.enter(box, layout);
    QApplication::clipboard()->setText(pasted);

    QTest::keySequence(target, QKeySequence::Paste);
    QCOMPARE(w.text(box), pasted);
}

void TestKeyboard::inputMethodCharactersFollowTheLayout_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("committed");
    QTest::addColumn<QString>("text");

    QTest::newRow("one character while Russian is active") << Ru << "g" << QStringLiteral("п");
    QTest::newRow("one Cyrillic character while English is active") << Us << QStringLiteral("р") << "h";
    QTest::newRow("a word the input method made stays") << Ru << "ghbdtn"
                                                        << "ghbdtn";
}

void TestKeyboard::inputMethodCharactersFollowTheLayout()
{
    QFETCH(QString, layout);
    QFETCH(QString, committed);
    QFETCH(QString, text);
    ScratchDir dir;
    Window w;
    QVERIFY(w.show());
    w.enter("Memo1", layout);

    QInputMethodEvent commit;
    commit.setCommitString(committed);
    QApplication::sendEvent(w.form.Memo1, &commit);
    QCOMPARE(w.form.Memo1->text(), text);
}

void TestKeyboard::altShiftSwitchesByHand_data()
{
    QTest::addColumn<QList<Stroke>>("strokes");
    QTest::addColumn<bool>("switches");

    const Qt::KeyboardModifiers alt = Qt::AltModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    QTest::newRow("Alt, then Shift") << QList<Stroke>{press(Qt::Key_Alt), press(Qt::Key_Shift, alt),
                                                      release(Qt::Key_Shift, alt | shift), release(Qt::Key_Alt, alt)}
                                     << true;
    QTest::newRow("Shift, then Alt") << QList<Stroke>{press(Qt::Key_Shift), press(Qt::Key_Alt, shift),
                                                      release(Qt::Key_Alt, alt | shift), release(Qt::Key_Shift, shift)}
                                     << true;
    QTest::newRow("Shift, then Alt as X11 reports it, Meta")
        << QList<Stroke>{press(Qt::Key_Shift), press(Qt::Key_Meta, shift),
                         release(Qt::Key_Meta, shift | Qt::MetaModifier), release(Qt::Key_Shift, shift)}
        << true;
    QTest::newRow("Alt+Shift with a letter is another shortcut") << QList<Stroke>{press(Qt::Key_Alt),
                                                                                  press(Qt::Key_Shift, alt),
                                                                                  press(Qt::Key_F, alt | shift),
                                                                                  release(Qt::Key_F, alt | shift),
                                                                                  release(Qt::Key_Shift, alt | shift),
                                                                                  release(Qt::Key_Alt, alt)}
                                                                 << false;
    QTest::newRow("Shift alone") << QList<Stroke>{press(Qt::Key_Shift), release(Qt::Key_Shift, shift)} << false;
    QTest::newRow("Alt alone") << QList<Stroke>{press(Qt::Key_Alt), release(Qt::Key_Alt, alt)} << false;
    QTest::newRow("Ctrl+Shift") << QList<Stroke>{press(Qt::Key_Control), press(Qt::Key_Shift, Qt::ControlModifier),
                                                 release(Qt::Key_Shift, Qt::ControlModifier | shift),
                                                 release(Qt::Key_Control, Qt::ControlModifier)}
                                << false;
}

void TestKeyboard::altShiftSwitchesByHand()
{
    QFETCH(QList<Stroke>, strokes);
    QFETCH(bool, switches);
    ScratchDir dir;
    Window w;
    QVERIFY(w.show());
    w.click("Memo1");
    w.layouts.take();
    const auto chord = [&] {
        for (const Stroke &stroke : strokes) {
            QKeyEvent event(stroke.type, stroke.key, stroke.held);
            QApplication::sendEvent(w.form.Memo1, &event);
        }
    };

    chord();
    QTest::keyClicks(w.form.Memo1, "g");
    if (switches) {
        QCOMPARE(w.layouts.take(), (QStringList{"load 00000409 1", "activate 00000409 1"}));
        QCOMPARE(w.form.Memo1->text(), QStringLiteral("g"));
        // And once more back to Russian.
        chord();
        QCOMPARE(w.layouts.take(), (QStringList{"load 00000419 1", "activate 00000419 1"}));
        QTest::keyClicks(w.form.Memo1, "g");
        QCOMPARE(w.form.Memo1->text(), QStringLiteral("gп"));
    } else {
        QCOMPARE(w.layouts.take(), QStringList());
        QCOMPARE(w.layouts.active(), Ru);
        QCOMPARE(w.form.Memo1->text(), QStringLiteral("п"));
    }
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
