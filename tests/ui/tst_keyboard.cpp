// The keyboard: the input language at start and at every place that switches it, the key
// paths between the three boxes, Ctrl and the space in the search box, and the program's
// own keyboard layout, which turns what is typed into the active layout's characters.

#include "platform/keyboardtranslator.h"
#include "support/dictfixture.h"
#include "support/typing.h"
#include "ui/languagemark.h"
#include "ui/searchbox.h"
#include "ui/translationbox.h"
#include "ui/wordlist.h"
#include "windowsupport/mainwindowfixture.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QWindow>

using Fixture::cp1251;
using KeyCodes = KeyboardTranslator::KeyCodes;

namespace {
// Drives a real main window with simulated keys, clicks, pastes and input method events, then
// compares the active input language, the focus and the texts with what is expected. Each test
// builds its own Window, whose translator filters the whole application's events and shares the
// window's language object, so a switch made by a click or a chord decides how the next key is
// read. Many tests are a table of rows plus a body that runs once per row. Order matters inside a
// body: typing into the search box can itself switch the language, so a starting language is set
// after such typing.
constexpr InputLanguage::Language Us = InputLanguage::English;
constexpr InputLanguage::Language Ru = InputLanguage::Russian;

// One key going down or up, with the modifiers the window system reports with it.
struct Stroke
{
    QEvent::Type type;
    Qt::Key key;
    // The state just before the event, as X11 reports it: Shift's own press comes without
    // ShiftModifier, its release with it. The rows of altShiftSwitchesByHand_data keep to this.
    Qt::KeyboardModifiers held;
    quint32 keysym = 0; // X11's, for a key Qt has no code of its own for
};

// The keysym stays 0 here, so the stroke is known by its Qt key alone.
Stroke press(Qt::Key key, Qt::KeyboardModifiers held = {})
{
    return {QEvent::KeyPress, key, held};
}

Stroke release(Qt::Key key, Qt::KeyboardModifiers held = {})
{
    return {QEvent::KeyRelease, key, held};
}

// The key the system switches its layouts with, as X11 reports it: no key code of Qt's, the
// group switch's keysym.
// A stroke's keysym with this bit is an automatic repeat of a held key.
constexpr quint32 AutoRepeat = 0x80000000;
// These values lie far below bit 31, so the repeat flag can be added and taken off without loss:
// 0xfe08 | 0x80000000 is 0x8000fe08, and masking the flag out gives 0xfe08 again.
constexpr quint32 NextGroup = 0xfe08, PrevGroup = 0xfe0a, FirstGroup = 0xfe0c, LastGroup = 0xfe0e;

// Key code 0 leaves the keysym as the one thing that tells this key from another, so a translator
// that looked at the Qt key alone could not see the switch.
Stroke groupPress(quint32 keysym, Qt::KeyboardModifiers held = {})
{
    return {QEvent::KeyPress, Qt::Key(0), held, keysym};
}

// The release carries the same keysym as the press, so the two can be matched as one key.
Stroke groupRelease(quint32 keysym, Qt::KeyboardModifiers held = {})
{
    return {QEvent::KeyRelease, Qt::Key(0), held, keysym};
}

// Wraps one press and release in a list, so that a row of a data table can hold it as a value and
// the test body can replay it later on whichever widget it picks.
QTestEventList keys(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QTestEventList events;
    events.addKeyClick(key, modifiers);
    return events;
}

// Both words begin with "ca", so typing these two letters leaves two words in the list. The
// translations are stored in cp1251, the encoding the records are written in here, and not in the
// UTF-8 of this source.
QByteArray carAndCat()
{
    return Fixture::records({{"car", cp1251("машина")}, {"cat", cp1251("кот")}});
}

// The main window as start-up composes it: its input language, and the translator of what is
// typed watching every key event of the application.
struct Window : MainWindowFixture
{
    // The base class is constructed before the members, so `language` already exists when the
    // translator takes it. The translator also goes first on destruction, while the language it
    // was given is still there. Key codes are off unless a test asks for them, and then the
    // character alone decides the translation.
    explicit Window(KeyCodes codes = KeyCodes::None)
        : translator(language, codes)
    {
        // A filter on the application object sees an event before the widget it is sent to. This
        // is what lets the translator act on keys sent to any box without the boxes knowing of it.
        qApp->installEventFilter(&translator);
    }

    KeyboardTranslator translator;

    // A mouse click into a box, where the user would click.
    void click(const QString &name)
    {
        // The translation box and the word list are scroll areas, whose content takes the mouse
        // through the viewport. QTest::mouseClick on a widget does no hit testing, so the viewport
        // has to be named here; clicking the outer widget would hit the frame's handler instead.
        if (name == QLatin1String("translationBox"))
            QTest::mouseClick(form.translationBox()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        else if (name == QLatin1String("wordList"))
            QTest::mouseClick(form.wordList()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        else
            QTest::mouseClick(control(name), Qt::LeftButton, {}, QPoint(5, 12));
    }

    // Enters a box as Tab would, which switches nothing, and then makes `active` the input
    // language.
    QWidget *enter(const QString &name, InputLanguage::Language active)
    {
        // The focus comes first and the language second, so `active` holds whatever the change of
        // focus may do to the language. The box is returned for the caller to type into.
        QWidget *box = control(name);
        box->setFocus(Qt::TabFocusReason);
        language.set(active);
        return box;
    }

    // What the search box or the translation box holds.
    QString text(const QString &name) const
    {
        // Knows two boxes: any name but "searchBox" gives the translation box's text.
        return name == QLatin1String("searchBox") ? form.searchBox()->text() : form.translationBox()->text();
    }
};

// A key as the window system delivers it, with its physical key code.
void typeKey(QWidget *box, quint32 scanCode, const QString &text, Qt::KeyboardModifiers modifiers)
{
    // The key is Key_unknown and the native virtual key is 0, so the translator has just the scan
    // code and the text to go by. The modifiers are the same for press and release, which suits a
    // character key typed while Shift stays down.
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, Qt::Key_unknown, modifiers, scanCode, 0, 0, text);
        QApplication::sendEvent(box, &event);
    }
}
} // namespace

// Lets QList<Stroke> be the type of a data column. The macro specialises a Qt template, so it has
// to stand at global scope, after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Stroke)

class TestKeyboard : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these slots in the order they are declared. A slot whose name ends in _data is
    // no test: it fills the table for the slot of the same name, which then runs once per row. The
    // two names must change together, or QFETCH finds no table to read from.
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
    void clickAnywhereInABoxSwitches_data();
    void clickAnywhereInABoxSwitches();
    void onlyAPressAndReleaseInOneBoxSwitches_data();
    void onlyAPressAndReleaseInOneBoxSwitches();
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

// The language is compared before and after the window is shown, because showing gives the search
// box the focus and that must not count as a switch. The scratch directory is declared before the
// window, so it outlives it.
void TestKeyboard::startsInUsEnglish()
{
    ScratchDir dir;
    Window w;
    QCOMPARE(w.language.current(), Us);
    QVERIFY(w.show());
    QCOMPARE(w.language.current(), Us);
    QCOMPARE(QApplication::focusWidget(), w.form.searchBox());
}

// Each row is one way to move between the controls. Where a switch is expected, `before` is mostly
// the other language, so that a switch that did not happen shows; where none is expected, `before`
// equals `after`. An empty `clicked` means that the row has keys and no click. The columns are
// fetched by name in switchPoints(), so a renamed column has to be renamed there too.
void TestKeyboard::switchPoints_data()
{
    QTest::addColumn<bool>("words");                     // the list holds words
    QTest::addColumn<InputLanguage::Language>("before"); // the language active before
    QTest::addColumn<QString>("focus");                  // the control that has the focus before
    QTest::addColumn<QString>("clicked");                // the box clicked, if any
    QTest::addColumn<QString>("target");                 // the control that gets the keys
    QTest::addColumn<QTestEventList>("typed");
    QTest::addColumn<InputLanguage::Language>("after");
    QTest::addColumn<QString>("focusAfter");

    // Simulating an empty list sends no event, so the click rows can go through the same body as
    // the key rows.
    const QTestEventList nothing;

    QTest::newRow("click into the search box") << true << Ru << "translationBox"
                                               << "searchBox"
                                               << "searchBox" << nothing << Us << "searchBox";
    // The focus does not change in this row, so a switch tied to gaining the focus would fail it:
    // the click itself has to switch. The same holds for the translation box below.
    QTest::newRow("click into the search box that has the focus") << true << Ru << "searchBox"
                                                                  << "searchBox"
                                                                  << "searchBox" << nothing << Us << "searchBox";
    QTest::newRow("click into the translation box") << true << Us << "searchBox"
                                                    << "translationBox"
                                                    << "translationBox" << nothing << Ru << "translationBox";
    QTest::newRow("click into the translation box that has the focus")
        << true << Us << "translationBox"
        << "translationBox"
        << "translationBox" << nothing << Ru << "translationBox";

    // From the word list, Enter leads to the search box and English, Right to the translation box
    // and Russian. Modifiers, the keypad's separate key code and an empty list make no difference
    // to that, so each has a row of its own.
    QTest::newRow("Enter in the word list") << true << Ru << "wordList"
                                            << ""
                                            << "wordList" << keys(Qt::Key_Return) << Us << "searchBox";
    QTest::newRow("Shift+Enter in the word list")
        << true << Ru << "wordList"
        << ""
        << "wordList" << keys(Qt::Key_Return, Qt::ShiftModifier) << Us << "searchBox";
    QTest::newRow("Ctrl+Enter in the word list")
        << true << Ru << "wordList"
        << ""
        << "wordList" << keys(Qt::Key_Return, Qt::ControlModifier) << Us << "searchBox";
    QTest::newRow("Enter on the keypad in the word list") << true << Ru << "wordList"
                                                          << ""
                                                          << "wordList" << keys(Qt::Key_Enter) << Us << "searchBox";
    QTest::newRow("Enter in an empty word list") << false << Ru << "wordList"
                                                 << ""
                                                 << "wordList" << keys(Qt::Key_Return) << Us << "searchBox";
    // The language is right already, so a toggle in place of a plain set would end in Russian here
    // and fail.
    QTest::newRow("Enter in the word list while English is active")
        << true << Us << "wordList"
        << ""
        << "wordList" << keys(Qt::Key_Return) << Us << "searchBox";
    QTest::newRow("Right in the word list") << true << Us << "wordList"
                                            << ""
                                            << "wordList" << keys(Qt::Key_Right) << Ru << "translationBox";
    QTest::newRow("Shift+Right in the word list")
        << true << Us << "wordList"
        << ""
        << "wordList" << keys(Qt::Key_Right, Qt::ShiftModifier) << Ru << "translationBox";
    QTest::newRow("Right in an empty word list") << false << Us << "wordList"
                                                 << ""
                                                 << "wordList" << keys(Qt::Key_Right) << Ru << "translationBox";
    // The remaining keys keep both the focus and the language. These rows start in Russian, so an
    // unwanted switch to English would be seen.
    QTest::newRow("Up in the word list") << true << Ru << "wordList"
                                         << ""
                                         << "wordList" << keys(Qt::Key_Up) << Ru << "wordList";
    QTest::newRow("Down in the word list") << true << Ru << "wordList"
                                           << ""
                                           << "wordList" << keys(Qt::Key_Down) << Ru << "wordList";
    QTest::newRow("Left in the word list") << true << Ru << "wordList"
                                           << ""
                                           << "wordList" << keys(Qt::Key_Left) << Ru << "wordList";
    QTest::newRow("a letter in the word list") << true << Ru << "wordList"
                                               << ""
                                               << "wordList" << keys(Qt::Key_C) << Ru << "wordList";

    // Enter and Down go from the search box to the list without touching the language, with or
    // without words in it. Moving into the list is therefore no switch point, while leaving it by
    // Enter or Right is one.
    QTest::newRow("Enter in the search box") << true << Ru << "searchBox"
                                             << ""
                                             << "searchBox" << keys(Qt::Key_Return) << Ru << "wordList";
    QTest::newRow("Shift+Enter in the search box")
        << true << Ru << "searchBox"
        << ""
        << "searchBox" << keys(Qt::Key_Return, Qt::ShiftModifier) << Ru << "wordList";
    QTest::newRow("Ctrl+Enter in the search box")
        << true << Ru << "searchBox"
        << ""
        << "searchBox" << keys(Qt::Key_Return, Qt::ControlModifier) << Ru << "wordList";
    QTest::newRow("Down in the search box") << true << Ru << "searchBox"
                                            << ""
                                            << "searchBox" << keys(Qt::Key_Down) << Ru << "wordList";
    QTest::newRow("Down in the search box with an empty list") << false << Ru << "searchBox"
                                                               << ""
                                                               << "searchBox" << keys(Qt::Key_Down) << Ru << "wordList";
    QTest::newRow("Enter in the search box with an empty list")
        << false << Us << "searchBox"
        << ""
        << "searchBox" << keys(Qt::Key_Return) << Us << "wordList";
    // Ctrl selects the text of the search box, and this must come with neither a switch nor a move
    // of the focus.
    QTest::newRow("Ctrl in the search box") << true << Ru << "searchBox"
                                            << ""
                                            << "searchBox" << keys(Qt::Key_Control) << Ru << "searchBox";

    // Tab moves the focus and switches nothing. The first two rows start in the language that a
    // click into the destination would change: English on the way into the translation box,
    // Russian on the way into the search box.
    QTest::newRow("Tab from the word list into the translation box")
        << true << Us << "wordList"
        << ""
        << "wordList" << keys(Qt::Key_Tab) << Us << "translationBox";
    QTest::newRow("Tab from the About button into the search box")
        << true << Ru << "aboutButton"
        << ""
        << "aboutButton" << keys(Qt::Key_Tab) << Ru << "searchBox";
    // Qt reports Shift+Tab as a key of its own, Key_Backtab with ShiftModifier, so Key_Tab with
    // Shift would not be what the window system sends.
    QTest::newRow("Shift+Tab from the translation box into the word list")
        << true << Us << "translationBox"
        << ""
        << "translationBox" << keys(Qt::Key_Backtab, Qt::ShiftModifier) << Us << "wordList";
}

// Builds the state a row asks for, plays the click and then the keys, and compares the language
// and the focus. The check of the notifier at the end makes sure that none of these moves reported
// anything.
void TestKeyboard::switchPoints()
{
    QFETCH(bool, words);
    QFETCH(InputLanguage::Language, before);
    QFETCH(QString, focus);
    QFETCH(QString, clicked);
    QFETCH(QString, target);
    QFETCH(QTestEventList, typed);
    QFETCH(InputLanguage::Language, after);
    QFETCH(QString, focusAfter);

    ScratchDir dir;
    Fixture::writeFile(carAndCat());
    Window w;
    QVERIFY(w.show());
    if (words) {
        // The typing has to come before the language is set: a look-up started from the search box
        // switches to English, so a Russian `before` set earlier would be lost here.
        QTest::keyClicks(w.form.searchBox(), "ca");
        QCOMPARE(w.form.wordList()->count(), 2);
    }
    // OtherFocusReason is neither a click nor a Tab, so this preparation does not count as either
    // path. The comparison after it catches a control that refused the focus, which would make the
    // rest of the row meaningless.
    w.control(focus)->setFocus(Qt::OtherFocusReason);
    QCOMPARE(QApplication::focusWidget(), w.control(focus));
    w.language.set(before);

    // The click comes before the keys, so keys in a row that has both would meet the language the
    // click left.
    if (!clicked.isEmpty())
        w.click(clicked);
    typed.simulate(w.control(target));

    QCOMPARE(w.language.current(), after);
    QCOMPARE(QApplication::focusWidget(), w.control(focusAfter));
    QCOMPARE(w.notifier.events, QStringList());
}

// These are keys that lead from the search box into the list. Shift+Down is among them because in
// a list it could extend a selection, and here it must not.
void TestKeyboard::searchBoxKeysLeaveTheListAsItIs_data()
{
    QTest::addColumn<QTestEventList>("typed");
    QTest::newRow("Enter") << keys(Qt::Key_Return);
    QTest::newRow("Down") << keys(Qt::Key_Down);
    QTest::newRow("Shift+Down") << keys(Qt::Key_Down, Qt::ShiftModifier);
}

// "cat" is selected, not the first word "car", so that a key which selected the top entry on its
// way in would be noticed. The click back into the search box gives it the focus while the list
// keeps its selection.
void TestKeyboard::searchBoxKeysLeaveTheListAsItIs()
{
    QFETCH(QTestEventList, typed);
    ScratchDir dir;
    Fixture::writeFile(carAndCat());
    Window w;
    QVERIFY(w.show());
    QTest::keyClicks(w.form.searchBox(), "ca");
    QVERIFY(w.clickWord("cat"));
    QCOMPARE(w.form.wordList()->selectedText(), QStringLiteral("cat"));
    w.click("searchBox");

    typed.simulate(w.form.searchBox());
    QCOMPARE(QApplication::focusWidget(), w.form.wordList());
    QCOMPARE(w.form.wordList()->selectedText(), QStringLiteral("cat"));
    QCOMPARE(w.form.wordList()->count(), 2);
    QCOMPARE(w.form.searchBox()->text(), QStringLiteral("ca"));
    // The translation still belongs to "cat", so the move has not looked up another word or
    // emptied the box.
    QCOMPARE(w.form.translationBox()->text(), QStringLiteral("кот"));
}

// Goes into the list with Down and back with Enter, which must leave the old search text selected
// for the next word to replace. Without the selection the "d" would be added to "ca" and the last
// comparison would fail.
void TestKeyboard::enterInTheListSelectsTheWholeSearchText()
{
    ScratchDir dir;
    Fixture::writeFile(carAndCat());
    Window w;
    QVERIFY(w.show());
    QTest::keyClicks(w.form.searchBox(), "ca");
    QTest::keyClick(w.form.searchBox(), Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), w.form.wordList());

    QTest::keyClick(w.form.wordList(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w.form.searchBox());
    QCOMPARE(w.form.searchBox()->selectedText(), QStringLiteral("ca"));
    // What is typed next replaces it.
    QTest::keyClicks(w.form.searchBox(), "d");
    QCOMPARE(w.form.searchBox()->text(), QStringLiteral("d"));
}

// The click before each half puts the caret in the box with nothing selected, so a selection found
// afterwards comes from Ctrl and not from the typing or the click.
void TestKeyboard::ctrlSelectsTheWholeSearchText()
{
    ScratchDir dir;
    Fixture::writeFile({});
    Window w;
    QVERIFY(w.show());
    QTest::keyClicks(w.form.searchBox(), "cat");
    w.click("searchBox");
    QCOMPARE(w.form.searchBox()->selectedText(), QString());

    QTest::keyClick(w.form.searchBox(), Qt::Key_Control);
    QCOMPARE(w.form.searchBox()->selectedText(), QStringLiteral("cat"));

    // A shortcut begun with Ctrl then works on the whole text, wherever the caret was.
    w.click("searchBox");
    // End puts the caret behind the text with no selection. QTest sends a press of Ctrl itself
    // before the X, as a user's hands would, and that press selects "cat"; the cut then takes the
    // whole word to the clipboard and leaves the box empty.
    QTest::keyClick(w.form.searchBox(), Qt::Key_End);
    QTest::keyClick(w.form.searchBox(), Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(w.form.searchBox()->text(), QString());
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("cat"));
}

// The counterpart of the previous test: Ctrl on its own must select nothing in the translation box
// or the list.
void TestKeyboard::ctrlDoesNothingOfItsOwnElsewhere()
{
    ScratchDir dir;
    Fixture::writeFile(carAndCat());
    Window w;
    QVERIFY(w.show());
    QTest::keyClicks(w.form.searchBox(), "ca");
    w.click("searchBox");
    // Tab's focus reason keeps English active, so "abc" stays as typed. A click here would switch
    // to Russian, and the same keys would give "фис".
    w.form.translationBox()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(w.form.translationBox(), "abc");

    QTest::keyClick(w.form.translationBox(), Qt::Key_Control);
    QVERIFY(!w.form.translationBox()->textCursor().hasSelection());
    w.form.wordList()->setFocus(Qt::TabFocusReason);
    // The list holds two words with none selected, so a Ctrl that selected an entry would show in
    // selectedText().
    QTest::keyClick(w.form.wordList(), Qt::Key_Control);
    QCOMPARE(w.form.wordList()->selectedText(), QString());
    QCOMPARE(w.form.translationBox()->text(), QStringLiteral("abc"));
}

// The rule turns on whether the box holds text at the moment the space is typed, not on where the
// caret is or what the result looks like. So " ab" and " " can both arise by typing, while a space
// into an empty box is dropped.
void TestKeyboard::leadingSpaceIsRefused_data()
{
    QTest::addColumn<QTestEventList>("typed");
    QTest::addColumn<QString>("text");

    QTestEventList space;
    space.addKeyClick(Qt::Key_Space);
    QTest::newRow("space into the empty box is refused") << space << "";

    // The first refused space leaves the box empty, so the second meets the same condition and is
    // refused too.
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

    // Ctrl selects "ab" and the space replaces it. The box still holds text when the key arrives,
    // so the space is let through and is all that remains.
    QTestEventList replacing;
    replacing.addKeyClicks("ab");
    replacing.addKeyClick(Qt::Key_Control);
    replacing.addKeyClick(Qt::Key_Space);
    QTest::newRow("space replacing the whole selected text is accepted") << replacing << " ";

    // Backspace takes the box back to empty, and the refusal applies again: it does not depend on
    // the box never having been used.
    QTestEventList afterErasing;
    afterErasing.addKeyClicks("a");
    afterErasing.addKeyClick(Qt::Key_Backspace);
    afterErasing.addKeyClick(Qt::Key_Space);
    QTest::newRow("space after the box was emptied again is refused") << afterErasing << "";

    // The text comes from the clipboard, which leadingSpaceIsRefused() fills with " a" before it
    // replays the keys. The refusal concerns the typed space key, so a paste keeps its first
    // character.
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
    // Set for every row, though just the paste row reads it.
    QApplication::clipboard()->setText(QStringLiteral(" a"));

    typed.simulate(w.form.searchBox());
    QCOMPARE(w.form.searchBox()->text(), text);
}

// Goes through both languages in one window, to show that a switch by click takes effect on the
// very next key and can be undone. The keys g, h, b, d, t, n give п, р, и, в, е, т in Russian, and
// after the click into the search box "cat" stays Latin.
void TestKeyboard::russianInTheTranslationBoxThenEnglishInTheSearchBox()
{
    ScratchDir dir;
    Fixture::writeFile({});
    Window w;
    QVERIFY(w.show());

    w.click("translationBox");
    QCOMPARE(w.language.current(), Ru);
    QTest::keyClicks(w.form.translationBox(), "ghbdtn");
    QCOMPARE(w.form.translationBox()->text(), QStringLiteral("привет"));

    w.click("searchBox");
    QCOMPARE(w.language.current(), Us);
    QTest::keyClicks(w.form.searchBox(), "cat");
    QCOMPARE(w.form.searchBox()->text(), QStringLiteral("cat"));
    QCOMPARE(w.form.actionButton()->text(), QString());
}

// Makes eight rows, four places in each of the two boxes. The expected letters look alike but
// differ: the search box must get the Latin c (U+0063), the translation box the Cyrillic с
// (U+0441), which sits on the same key.
void TestKeyboard::clickAnywhereInABoxSwitches_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("where");
    QTest::addColumn<InputLanguage::Language>("after");
    QTest::addColumn<QString>("typed"); // what the c key then gives

    for (const QString where : {"left end", "middle", "right end", "on the mark"}) {
        QTest::addRow("search box, %s", qPrintable(where)) << "searchBox" << where << Us << "c";
        QTest::addRow("translation box, %s", qPrintable(where))
            << "translationBox" << where << Ru << QStringLiteral("с");
    }
}

void TestKeyboard::clickAnywhereInABoxSwitches()
{
    QFETCH(QString, box);
    QFETCH(QString, where);
    QFETCH(InputLanguage::Language, after);
    QFETCH(QString, typed);
    ScratchDir dir;
    Fixture::writeFile({});
    Window w;
    QVERIFY(w.show());
    QWidget *clicked = w.control(box);
    // Starts in the other box and in the other language, so the click has to bring about both the
    // focus and the language that are compared below.
    w.enter(box == QLatin1String("searchBox") ? "translationBox" : "searchBox", after == Us ? Ru : Us);

    // The click goes to the window, which hands it to the widget under the pointer as the
    // window system's would: the box's frame and the mark's strip are no part of the
    // translation box's viewport.
    const int middle = clicked->height() / 2;
    // The ends lie one pixel inside the box's border columns: in a box 200 pixels wide they are x
    // = 1 and x = 198, where the columns run from 0 to 199. The mark's place is asked of
    // LanguageMark, so it follows any change in the drawing.
    const QHash<QString, QPoint> places{{"left end", {1, middle}},
                                        {"middle", {clicked->width() / 2, middle}},
                                        {"right end", {clicked->width() - 2, middle}},
                                        {"on the mark", LanguageMark::place(clicked).center()}};
    const QPoint place = clicked->mapTo(&w.form, places.value(where));
    QTest::mouseClick(w.form.windowHandle(), Qt::LeftButton, {}, place);

    QCOMPARE(QApplication::focusWidget(), clicked);
    QCOMPARE(w.language.current(), after);
    // The key is typed after the language check and shows that the translator uses the new
    // language, not merely that the language object has changed.
    QTest::keyClicks(clicked, "c");
    QCOMPARE(w.text(box), typed);
}

void TestKeyboard::onlyAPressAndReleaseInOneBoxSwitches_data()
{
    // Each gesture "A>B": the left button pressed at A and released at B. A release at another
    // control is the one a drag of text ends with, which comes to the widget under the pointer;
    // at "away", on the window's navy between the controls, it comes to the box pressed, as the
    // window holds the mouse for it.
    QTest::addColumn<QStringList>("gestures");
    QTest::addColumn<InputLanguage::Language>("before");
    QTest::addColumn<InputLanguage::Language>("after");

    // Complete clicks, each begun in the language that the box is to replace. The frame counts as
    // part of the translation box although its events do not come through the viewport.
    QTest::newRow("a click in the search box") << QStringList{"search>search"} << Ru << Us;
    QTest::newRow("a click in the translation box's text") << QStringList{"text>text"} << Us << Ru;
    QTest::newRow("a click on the translation box's frame") << QStringList{"frame>frame"} << Us << Ru;
    // A press alone must not switch, nor a press whose release comes back to the same box from a
    // point outside it. The language stays as it was, although a click in that box would have
    // changed it.
    QTest::newRow("pressed in the search box, released on the window") << QStringList{"search>away"} << Ru << Ru;
    QTest::newRow("pressed in the translation box, released on the window") << QStringList{"text>away"} << Us << Us;
    // In the drag rows `before` is the language that a click in the box of the release would
    // replace. A release counted without its press would therefore show as a switch.
    QTest::newRow("dragged from the search box into the translation box's text")
        << QStringList{"search>text"} << Us << Us;
    QTest::newRow("dragged from the search box onto the translation box's frame")
        << QStringList{"search>frame"} << Us << Us;
    QTest::newRow("dragged from the translation box into the search box") << QStringList{"text>search"} << Ru << Ru;
    // The search box gets a press in the first gesture and a release in the second. These two must
    // not be added up to one click, so Russian stays.
    QTest::newRow("a drag out of the search box to the list, then one from the translation box into it")
        << QStringList{"search>list", "text>search"} << Ru << Ru;
    // The reverse of the row above: a drag that ended in the box must not spoil the real click
    // that follows, which does switch to Russian.
    QTest::newRow("a drag into the translation box, then a click in it")
        << QStringList{"search>text", "text>text"} << Us << Ru;
}

// Plays the gestures one after another in a single window, so whatever a box remembers of an
// earlier press carries over to the next. The language is compared once, after the last of them.
void TestKeyboard::onlyAPressAndReleaseInOneBoxSwitches()
{
    QFETCH(QStringList, gestures);
    QFETCH(InputLanguage::Language, before);
    QFETCH(InputLanguage::Language, after);
    ScratchDir dir;
    Fixture::writeFile(carAndCat());
    Window w;
    QVERIFY(w.show());
    QTest::keyClicks(w.form.searchBox(), "ca");
    // Set after the typing, since the look-up would put English in place of a Russian start.
    w.language.set(before);

    struct Place
    {
        QWidget *widget;
        QPoint at; // in the widget
    };
    TranslationBox *box = w.form.translationBox();
    // "text" is a point in the viewport, while "frame" is a point of the box itself at its left
    // edge. They are two widgets to the mouse but one box to the rule under test.
    const QHash<QString, Place> places{
        {"search", {w.form.searchBox(), {20, 12}}},
        {"text", {box->viewport(), {20, 20}}},
        {"frame", {box, {1, box->height() / 2}}},
        {"list", {w.form.wordList()->viewport(), {20, 40}}},
    };
    const QPoint away(4, 4); // in the window: navy
    QWindow *window = w.form.windowHandle();
    for (const QString &gesture : gestures) {
        // Splits at the ">": "search>text" gives "search" for the press and "text" for the
        // release.
        const Place from = places.value(gesture.section(u'>', 0, 0));
        const QString to = gesture.section(u'>', 1, 1);
        QTest::mousePress(window, Qt::LeftButton, {}, from.widget->mapTo(&w.form, from.at));
        // The same point serves for both halves, so the gesture is a plain click with no movement.
        if (to == gesture.section(u'>', 0, 0)) {
            QTest::mouseRelease(window, Qt::LeftButton, {}, from.widget->mapTo(&w.form, from.at));
        } else if (to == QLatin1String("away")) {
            QTest::mouseRelease(window, Qt::LeftButton, {}, away);
        } else {
            const Place end = places.value(to);
            // Sent straight to the target, because the window would hand the release to the widget
            // that was pressed. The event names the left button as the one that changed and no
            // buttons as still held, which is the state after a release.
            QMouseEvent release(QEvent::MouseButtonRelease, end.at, end.widget->mapToGlobal(end.at), Qt::LeftButton,
                                Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(end.widget, &release);
            // The window's own idea of the button, which the drag's release never reached.
            QTest::mouseRelease(window, Qt::LeftButton, {}, away);
        }
    }
    QCOMPARE(w.language.current(), after);
}

// These keys carry no usable key code, so the character alone has to tell what was meant. Under
// Russian a US character is taken as the key that bears it; under English a Cyrillic one gives the
// US character of its key, and a sign that both layouts have is left alone.
void TestKeyboard::typingFollowsTheLayout_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<InputLanguage::Language>("language");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");

    QTest::newRow("Russian: the letter keys") << "translationBox" << Ru << "qwertyuiop[]asdfghjkl;'zxcvbnm,./`"
                                              << QStringLiteral("йцукенгшщзхъфывапролджэячсмитьбю.ё");
    // Shift goes through the layout as well: the ? of the slash key becomes a comma, while the
    // plain slash becomes a full stop.
    QTest::newRow("Russian: the letter keys with Shift")
        << "translationBox" << Ru << "QWERTYUIOP{}ASDFGHJKL:\"ZXCVBNM<>?~"
        << QStringLiteral("ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮ,Ё");
    QTest::newRow("Russian: the digit keys and the backslash") << "translationBox" << Ru << "1234567890-=\\"
                                                               << "1234567890-=\\";
    // Some signs change and others stay: @ gives the double quote, # gives №, $ the semicolon, ^
    // the colon, & the question mark and | the slash, while ! % * ( ) _ + are the same in both.
    QTest::newRow("Russian: the digit keys with Shift")
        << "translationBox" << Ru << "!@#$%^&*()_+|" << QStringLiteral("!\"№;%:?*()_+/");
    QTest::newRow("Russian: the space stays") << "translationBox" << Ru << "ghbdtn vbh" << QStringLiteral("привет мир");
    QTest::newRow("Russian: Cyrillic from a Russian system layout stays")
        << "translationBox" << Ru << QStringLiteral("привет Ёж") << QStringLiteral("привет Ёж");
    // Read key by key: р is on h, у on e, д on l and щ on o, so "руддщ" gives "hello". The number
    // sign № is Shift+3 in Russian and so gives #.
    QTest::newRow("English: Cyrillic from a Russian system layout gives the US keys")
        << "translationBox" << Us << QStringLiteral("руддщ ЙЦУКЕНёЁхъжэбю№") << "hello QWERTY`~[];',.#";
    // A double quote may come from the 2 key of a Russian layout or the apostrophe key of a US
    // one. Without a key code this cannot be decided, so it stays; physicalKeyDecides_data has the
    // cases where it can.
    QTest::newRow("English: signs that both layouts have stay as typed") << "translationBox" << Us << "\";:?.,/1"
                                                                         << "\";:?.,/1";
    QTest::newRow("English: Latin stays") << "translationBox" << Us << "Cat"
                                          << "Cat";
    // The g is typed while Russian is active and gives п. The look-up then makes English active,
    // so the h stays as it is and the box holds a mixture.
    QTest::newRow("the search box, Russian: the look-up switches to English after the first letter")
        << "searchBox" << Ru << "gh" << QStringLiteral("пh");
    QTest::newRow("the search box, English: Cyrillic gives the US keys")
        << "searchBox" << Us << QStringLiteral("сфе") << "cat";
}

void TestKeyboard::typingFollowsTheLayout()
{
    QFETCH(QString, box);
    QFETCH(InputLanguage::Language, language);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    ScratchDir dir;
    Fixture::writeFile({});
    Window w;
    QVERIFY(w.show());
    QWidget *target = w.enter(box, language);

    bool latin1 = true;
    // One character above 0xFF, be it Cyrillic or №, sends the whole string by the other path.
    // QTest::keyClicks passes characters on as Latin-1 and could not carry them.
    for (const QChar ch : typed)
        latin1 = latin1 && ch.unicode() < 0x100;
    if (latin1)
        QTest::keyClicks(target, typed); // with the key codes of a US keyboard
    else
        Typing::type(target, typed);

    QCOMPARE(w.text(box), text);
}

// With key codes in use, the same character can give different results by the key it came from.
// The codes are written with a u suffix because the column is of type uint and Qt Test checks the
// type of each value put into a row.
void TestKeyboard::physicalKeyDecides_data()
{
    QTest::addColumn<InputLanguage::Language>("language");
    QTest::addColumn<uint>("scanCode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QString>("text");

    // X11 key codes: g 42, h 43, apostrophe 48, 2 11, 3 12, full stop 60, slash 61.
    QTest::newRow("Russian, US system layout: the g key") << Ru << 42u << "g" << false << QStringLiteral("п");
    QTest::newRow("Russian, US system layout: the full stop key") << Ru << 60u << "." << false << QStringLiteral("ю");
    // The slash key gives a full stop in Russian. The row with a Russian system layout further
    // down sends "." from the same key, and it must stay and not be taken for the US full stop
    // key, which would give ю.
    QTest::newRow("Russian, US system layout: the slash key gives the full stop") << Ru << 61u << "/" << false << ".";
    QTest::newRow("Russian, US system layout: Shift+2 gives the double quote") << Ru << 11u << "@" << true << "\"";
    QTest::newRow("Russian, US system layout: Shift+3 gives the number sign")
        << Ru << 12u << "#" << true << QStringLiteral("№");
    // Compare with the Shift+2 rows: the double quote from key 48 is the US character of the
    // apostrophe key and becomes Э, while from key 11 it is already the Russian character of the 2
    // key and stays.
    QTest::newRow("Russian, US system layout: Shift on the apostrophe key gives Э")
        << Ru << 48u << "\"" << true << QStringLiteral("Э");
    QTest::newRow("Russian, Russian system layout: the full stop on the slash key stays")
        << Ru << 61u << "." << false << ".";
    QTest::newRow("Russian, Russian system layout: the double quote on the 2 key stays")
        << Ru << 11u << "\"" << true << "\"";
    QTest::newRow("English, Russian system layout: the h key") << Us << 43u << QStringLiteral("р") << false << "h";
    // English again depends on the key: a double quote from key 11 means Shift+2 and becomes @,
    // while from key 48 it is the US character itself and stays.
    QTest::newRow("English, Russian system layout: the double quote on the 2 key gives @")
        << Us << 11u << "\"" << true << "@";
    QTest::newRow("English, Russian system layout: the full stop on the slash key gives the slash")
        << Us << 61u << "." << false << "/";
    QTest::newRow("English, Russian system layout: the number sign gives #")
        << Us << 12u << QStringLiteral("№") << true << "#";
    QTest::newRow("English, US system layout: the double quote stays") << Us << 48u << "\"" << true << "\"";
    // Code 200 is not that of the g key, yet the character is g, so the translation falls back on
    // the character and gives п.
    QTest::newRow("a key the window system remapped is taken by its character")
        << Ru << 200u << "g" << false << QStringLiteral("п");
    // Key 42 gives g or п, never q, so its code contradicts the character. The character wins: q
    // becomes й, where trusting the code would have given п.
    QTest::newRow("a character the key does not give in either layout is taken by itself")
        << Ru << 42u << "q" << false << QStringLiteral("й");
}

void TestKeyboard::physicalKeyDecides()
{
    QFETCH(InputLanguage::Language, language);
    QFETCH(uint, scanCode);
    QFETCH(QString, typed);
    QFETCH(bool, shift);
    QFETCH(QString, text);
    ScratchDir dir;
    // Turns the key codes on; the other tests run with the default None, where the codes play no
    // part.
    Window w(KeyCodes::Xkb);
    QVERIFY(w.show());
    w.enter("translationBox", language);

    typeKey(w.form.translationBox(), scanCode, typed, shift ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(w.form.translationBox()->text(), text);
}

// Each row pastes text of the script that typing would have translated under the active language,
// so a paste run through the layout would come out changed: "ghbdtn" as "привет", or the other way
// round.
void TestKeyboard::pasteIsNeverTranslated_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<InputLanguage::Language>("language");
    QTest::addColumn<QString>("pasted");

    QTest::newRow("Latin into the translation box while Russian is active") << "translationBox" << Ru << "ghbdtn";
    QTest::newRow("Cyrillic into the translation box while English is active")
        << "translationBox" << Us << QStringLiteral("привет");
    QTest::newRow("Latin into the search box while Russian is active") << "searchBox" << Ru << "ghbdtn";
}

void TestKeyboard::pasteIsNeverTranslated()
{
    QFETCH(QString, box);
    QFETCH(InputLanguage::Language, language);
    QFETCH(QString, pasted);
    ScratchDir dir;
    Fixture::writeFile({});
    Window w;
    QVERIFY(w.show());
    QWidget *target = w.enter(box, language);
    QApplication::clipboard()->setText(pasted);

    // Sends the platform's standard paste shortcut as real key events, which the translator sees
    // too. Neither the shortcut's letter nor the pasted text may be turned into the layout's
    // characters.
    QTest::keySequence(target, QKeySequence::Paste);
    QCOMPARE(w.text(box), pasted);
}

// Some input methods deliver plain key presses as a commit of one character, so a single character
// is translated like a key. A longer commit is finished text and goes in as it is: "ghbdtn" does
// not become "привет".
void TestKeyboard::inputMethodCharactersFollowTheLayout_data()
{
    QTest::addColumn<InputLanguage::Language>("language");
    QTest::addColumn<QString>("committed");
    QTest::addColumn<QString>("text");

    QTest::newRow("one character while Russian is active") << Ru << "g" << QStringLiteral("п");
    QTest::newRow("one Cyrillic character while English is active") << Us << QStringLiteral("р") << "h";
    QTest::newRow("a word the input method made stays") << Ru << "ghbdtn"
                                                        << "ghbdtn";
}

void TestKeyboard::inputMethodCharactersFollowTheLayout()
{
    QFETCH(InputLanguage::Language, language);
    QFETCH(QString, committed);
    QFETCH(QString, text);
    ScratchDir dir;
    Window w;
    QVERIFY(w.show());
    w.enter("translationBox", language);

    // The event holds a commit string and no preedit text, so the character goes into the box at
    // once. It is sent to the box, past the key events, which means the translator has to watch
    // for this kind of event as well.
    QInputMethodEvent commit;
    commit.setCommitString(committed);
    QApplication::sendEvent(w.form.translationBox(), &commit);
    QCOMPARE(w.form.translationBox()->text(), text);
}

// `switches` tells whether the strokes as a whole leave the other language active, so a row that
// switches twice counts as false. Every row runs with Russian active at the start.
void TestKeyboard::altShiftSwitchesByHand_data()
{
    QTest::addColumn<QList<Stroke>>("strokes");
    QTest::addColumn<bool>("switches");

    const Qt::KeyboardModifiers alt = Qt::AltModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    // The second key of the chord arrives with the first in its modifiers, and either order has to
    // work. No other key comes between the presses and the releases.
    QTest::newRow("Alt, then Shift") << QList<Stroke>{press(Qt::Key_Alt), press(Qt::Key_Shift, alt),
                                                      release(Qt::Key_Shift, alt | shift), release(Qt::Key_Alt, alt)}
                                     << true;
    QTest::newRow("Shift, then Alt") << QList<Stroke>{press(Qt::Key_Shift), press(Qt::Key_Alt, shift),
                                                      release(Qt::Key_Alt, alt | shift), release(Qt::Key_Shift, shift)}
                                     << true;
    // With Shift held, X11 gives the Alt key another keysym, which Qt reports as Key_Meta with
    // MetaModifier. A check for Key_Alt alone would miss this order of the chord.
    QTest::newRow("Shift, then Alt as X11 reports it, Meta")
        << QList<Stroke>{press(Qt::Key_Shift), press(Qt::Key_Meta, shift),
                         release(Qt::Key_Meta, shift | Qt::MetaModifier), release(Qt::Key_Shift, shift)}
        << true;
    // The letter pressed while both keys are down makes the chord part of another shortcut, so the
    // releases that follow must not switch.
    QTest::newRow("Alt+Shift with a letter is another shortcut") << QList<Stroke>{press(Qt::Key_Alt),
                                                                                  press(Qt::Key_Shift, alt),
                                                                                  press(Qt::Key_F, alt | shift),
                                                                                  release(Qt::Key_F, alt | shift),
                                                                                  release(Qt::Key_Shift, alt | shift),
                                                                                  release(Qt::Key_Alt, alt)}
                                                                 << false;
    // One modifier alone, or a pair other than Alt and Shift, does nothing unless the system
    // itself reports a group switch, as in the Ctrl+Shift row further down.
    QTest::newRow("Shift alone") << QList<Stroke>{press(Qt::Key_Shift), release(Qt::Key_Shift, shift)} << false;
    QTest::newRow("Alt alone") << QList<Stroke>{press(Qt::Key_Alt), release(Qt::Key_Alt, alt)} << false;
    QTest::newRow("Ctrl+Shift") << QList<Stroke>{press(Qt::Key_Control), press(Qt::Key_Shift, Qt::ControlModifier),
                                                 release(Qt::Key_Shift, Qt::ControlModifier | shift),
                                                 release(Qt::Key_Control, Qt::ControlModifier)}
                                << false;

    // With the system's own switch key set (setxkbmap -option grp:...), X11 reports the key
    // that completes the chord as a layout group switch.
    QTest::newRow("the system's Alt+Shift: Alt, then Shift")
        << QList<Stroke>{press(Qt::Key_Alt), groupPress(NextGroup, alt), groupRelease(NextGroup, alt),
                         release(Qt::Key_Alt, alt)}
        << true;
    QTest::newRow("the system's Alt+Shift: Shift, then Alt")
        << QList<Stroke>{press(Qt::Key_Shift), groupPress(PrevGroup, shift), groupRelease(PrevGroup, shift),
                         release(Qt::Key_Shift, shift)}
        << true;
    // The key that went down as a group switch comes up under its ordinary code. The press must
    // still count once, and the Alt and Shift releases after it must not add a second switch,
    // which would bring Russian back.
    QTest::newRow("the system's Alt+Shift, its Shift released as Shift")
        << QList<Stroke>{press(Qt::Key_Alt), groupPress(NextGroup, alt), release(Qt::Key_Shift, alt | shift),
                         release(Qt::Key_Alt, alt)}
        << true;
    QTest::newRow("the system's Ctrl+Shift")
        << QList<Stroke>{press(Qt::Key_Control), groupPress(NextGroup, Qt::ControlModifier),
                         groupRelease(NextGroup, Qt::ControlModifier), release(Qt::Key_Control, Qt::ControlModifier)}
        << true;
    // A group switch needs no modifier with it, so the keysym is enough, whichever key the system
    // has chosen for it.
    QTest::newRow("the system's Caps Lock") << QList<Stroke>{groupPress(NextGroup), groupRelease(NextGroup)} << true;
    QTest::newRow("the system's Win+Space")
        << QList<Stroke>{press(Qt::Key_Super_L), groupPress(NextGroup, Qt::MetaModifier),
                         groupRelease(NextGroup, Qt::MetaModifier), release(Qt::Key_Super_L, Qt::MetaModifier)}
        << true;
    QTest::newRow("a switch to the first group")
        << QList<Stroke>{groupPress(FirstGroup), groupRelease(FirstGroup)} << true;
    QTest::newRow("a switch to the last group")
        << QList<Stroke>{groupPress(LastGroup), groupRelease(LastGroup)} << true;
    // The repeats bear the same keysym as the first press and differ from it by the flag, which
    // altShiftSwitchesByHand() turns into the event's auto-repeat property.
    QTest::newRow("the switch key held: once per press")
        << QList<Stroke>{groupPress(NextGroup),
                         {QEvent::KeyPress, Qt::Key(0), {}, NextGroup | AutoRepeat},
                         {QEvent::KeyPress, Qt::Key(0), {}, NextGroup | AutoRepeat},
                         groupRelease(NextGroup)}
        << true;
    // Another key between the two presses shows that the second is a new press although no release
    // came. Russian goes to English and back to Russian, hence false.
    QTest::newRow("a press whose release was missed, then another: twice, and back")
        << QList<Stroke>{groupPress(NextGroup), press(Qt::Key_A), release(Qt::Key_A), groupPress(NextGroup),
                         groupRelease(NextGroup)}
        << false;
    // This key also has no Qt code, so code 0 must not be enough for a switch: the keysym has to
    // be one of the group keys.
    QTest::newRow("another key without a code of Qt's: ISO_Level3_Shift")
        << QList<Stroke>{groupPress(0xfe03), groupRelease(0xfe03)} << false;
}

// Plays the chord and then types g to see which layout is active. The click at the start makes
// Russian active and puts the focus into the translation box, where both the strokes and the
// letters arrive.
void TestKeyboard::altShiftSwitchesByHand()
{
    QFETCH(QList<Stroke>, strokes);
    QFETCH(bool, switches);
    ScratchDir dir;
    Window w;
    QVERIFY(w.show());
    w.click("translationBox");
    const auto chord = [&] {
        // Through the window, as the window system delivers them: each reaches the window, then
        // the box with the focus.
        for (const Stroke &stroke : strokes) {
            // The keysym goes in as the native virtual key, without the repeat flag, which is
            // passed as the auto-repeat argument. The text is empty, so strokes such as A and F
            // put nothing into the box and the comparisons below see the typed g alone.
            QKeyEvent event(stroke.type, stroke.key, stroke.held, 0, stroke.keysym & ~AutoRepeat, 0, QString(),
                            (stroke.keysym & AutoRepeat) != 0);
            // A filter on the application meets one stroke twice on this path, at the window and
            // at the box. It must count as one, since two switches would cancel each other out.
            QApplication::sendEvent(w.form.windowHandle(), &event);
        }
    };

    chord();
    QTest::keyClicks(w.form.translationBox(), "g");
    // Worked through: Russian, chord, English, g stays "g"; the same chord again, Russian, g gives
    // п, so the box holds "gп". The second round also shows that the first left no half-finished
    // chord behind.
    if (switches) {
        QCOMPARE(w.language.current(), Us);
        QCOMPARE(w.form.translationBox()->text(), QStringLiteral("g"));
        // And once more back to Russian.
        chord();
        QCOMPARE(w.language.current(), Ru);
        QTest::keyClicks(w.form.translationBox(), "g");
        QCOMPARE(w.form.translationBox()->text(), QStringLiteral("gп"));
    } else {
        // With no switch, or with two, Russian is active at the end and the g key gives п.
        QCOMPARE(w.language.current(), Ru);
        QCOMPARE(w.form.translationBox()->text(), QStringLiteral("п"));
    }
}

// Expands to a main() that creates the application object and runs the slots of the class. The
// include after it brings in moc's code, which is needed here because the Q_OBJECT class is
// declared in a source file and not in a header.
QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
