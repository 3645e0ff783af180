// What assistive technology hears of both windows, and the focus ring that shows which
// control has the keyboard focus.

#include "platform/qtnotifier.h"
#include "support/dictfixture.h"
#include "support/typing.h"
#include "ui/aboutwindow.h"
#include "ui/focusring.h"
#include "ui/searchbox.h"
#include "ui/translationbox.h"
#include "ui/wordlist.h"
#include "windowsupport/mainwindowfixture.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
// Joins the About window to the main window fixture, so a test can name a control on either window
// and have the right one shown. The base is constructed first, so `form` exists before `about`,
// and `about` is destroyed before it.
struct Windows : MainWindowFixture
{
    // The body runs once the base and `about` are both built, so the two windows can be connected
    // here although `about` is declared further down.
    Windows() { connectAboutWindow(form, about); }

    AboutWindow about;

    // Names on the About window win, and other names go to the fixture. The fallback is an
    // ordinary argument, evaluated before value() runs, so the base look-up is also called with
    // the About window's names.
    QWidget *control(const QString &name)
    {
        const QHash<QString, QWidget *> aboutControls{
            {"titleLabel", about.titleLabel()}, {"versionLabel", about.versionLabel()},
            {"makerLabel", about.makerLabel()}, {"picture", about.picture()},
            {"okButton", about.okButton()},     {"notesBox", about.notesBox()}};
        return aboutControls.value(name, MainWindowFixture::control(name));
    }
    // Shows the window the control is on, active.
    bool showWindowOf(QWidget *widget)
    {
        // The main window comes up first even for a control of the About window, because the way
        // there is a click on a main window button.
        if (!show())
            return false;
        if (widget->window() == &form)
            return true;
        // Opened by the button as a user would, so this depends on the connection made in the
        // constructor.
        QTest::mouseClick(form.aboutButton(), Qt::LeftButton);
        // A widget has the keyboard focus only while its window is active, so a test that went on
        // earlier would see hasFocus() stay false.
        return QTest::qWaitForWindowActive(&about);
    }
};

// The interface belongs to Qt's own cache: callers must not delete it, and must expect null if Qt
// has none for the widget.
QAccessibleInterface *accessible(QWidget *widget)
{
    return QAccessible::queryAccessibleInterface(widget);
}

// Whether the pixels along the control's edge, at its corners and half-way along each side,
// all have the ring's colour.
bool ringed(QWidget *control)
{
    // In RGB32 pixel() gives full alpha, as QColor::rgb() does, so the two values can be compared
    // directly.
    const QImage image = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int right = image.width() - 1, bottom = image.height() - 1;
    // Eight points lie on the outermost pixels and eight one pixel further in, so a ring one pixel
    // thick fails. For an image of 100 by 40, `right` is 99 and `bottom` 39, and the middle of the
    // top side is tested at (49,0) and (49,1).
    const QList<QPoint> edge{{0, 0},          {right, 0},
                             {0, bottom},     {right, bottom},
                             {right / 2, 0},  {right / 2, bottom},
                             {0, bottom / 2}, {right, bottom / 2},
                             {1, 1},          {right - 1, 1},
                             {1, bottom - 1}, {right - 1, bottom - 1},
                             {right / 2, 1},  {right / 2, bottom - 1},
                             {1, bottom / 2}, {right - 1, bottom / 2}};
    for (const QPoint &at : edge) {
        // The match is exact: a blended or antialiased edge pixel counts as no ring.
        if (image.pixel(at) != FocusRing::Colour.rgb())
            return false;
    }
    return true;
}

// Whether no pixel of the ring's colour is left on the control.
bool unringed(QWidget *control)
{
    const QImage image = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The whole image is searched, not only the edge, so a control that used exactly this colour
    // for its own content would count as ringed.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == FocusRing::Colour.rgb())
                return false;
        }
    }
    return true;
}
} // namespace

// Qt Test pairs a slot with the _data slot of the same name and runs it once for each row; the
// last two have no rows and run once. Tests that need windows build a new `Windows` in each run,
// so no text, focus or count carries over from one row to the next.
class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void boxesAndPictureHaveNames_data();
    void boxesAndPictureHaveNames();
    void captionsAreTheNames_data();
    void captionsAreTheNames();
    void windowsAreFramesWithTheirNames_data();
    void windowsAreFramesWithTheirNames();
    void windowNameHoldsTheCount_data();
    void windowNameHoldsTheCount();
    void actionButtonSaysWhatItDoes_data();
    void actionButtonSaysWhatItDoes();
    void messageBoxesSpeakTheirWords_data();
    void messageBoxesSpeakTheirWords();
    void focusedControlIsRinged_data();
    void focusedControlIsRinged();
    void ringChangesNothingOutsideTheControls();
    void listIsPaintedWithinTheRing();
};

void TestAccessibility::boxesAndPictureHaveNames_data()
{
    // Column names and types must agree with the QFETCH lines of the test. The role travels as an
    // int, which is why it is cast in the rows and again at the comparison.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");

    QTest::newRow("search box") << "searchBox"
                                << "Search" << int(QAccessible::EditableText);
    QTest::newRow("word list") << "wordList"
                               << "Words" << int(QAccessible::List);
    QTest::newRow("translation box") << "translationBox"
                                     << "Translation" << int(QAccessible::EditableText);
    QTest::newRow("About window's picture") << "picture"
                                            << "TarloDictionary icon" << int(QAccessible::Graphic);
    QTest::newRow("About window's notes box") << "notesBox"
                                              << "Notes" << int(QAccessible::EditableText);
}

void TestAccessibility::boxesAndPictureHaveNames()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(int, role);
    // No window is shown and nothing is typed: the names have to be there from construction on.
    Windows w;
    QAccessibleInterface *face = accessible(w.control(control));
    QVERIFY(face);
    QCOMPARE(face->text(QAccessible::Name), name);
    QCOMPARE(int(face->role()), role);
}

void TestAccessibility::captionsAreTheNames_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("typed"); // into the search box first
    QTest::addColumn<QString>("name");

    QTest::newRow("Delete") << "deleteButton" << QString() << "Delete";
    QTest::newRow("Выход") << "exitButton" << QString() << "Выход";
    QTest::newRow("About") << "aboutButton" << QString() << "About";
    QTest::newRow("Ok") << "okButton" << QString() << "Ok";
    QTest::newRow("product name") << "titleLabel" << QString() << "TarloDictionary";
    QTest::newRow("version") << "versionLabel" << QString() << "V 1.0";
    QTest::newRow("maker line") << "makerLabel" << QString() << "Freeware, made at home";
}

void TestAccessibility::captionsAreTheNames()
{
    QFETCH(QString, control);
    QFETCH(QString, typed);
    QFETCH(QString, name);
    ScratchDir dir;
    Fixture::writeFile(Fixture::record("cat", "kot"));
    Windows w;
    QTest::keyClicks(w.form.searchBox(), typed);
    QWidget *widget = w.control(control);
    // The caption speaks: no name is set in its place.
    QCOMPARE(widget->accessibleName(), QString());
    // Each control in the rows is a push button or a label. For a control of another type the
    // second cast would give null, so a new row of that kind needs its own branch here.
    const QString caption = qobject_cast<QPushButton *>(widget) ? qobject_cast<QPushButton *>(widget)->text()
                                                                : qobject_cast<QLabel *>(widget)->text();
    QCOMPARE(caption, name);
    // As no accessible name was set, this one is what Qt derives from the caption.
    QCOMPARE(accessible(widget)->text(QAccessible::Name), name);
}

void TestAccessibility::windowsAreFramesWithTheirNames_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("typed"); // into the search box first
    QTest::addColumn<QString>("name");

    QTest::newRow("the main window at start") << "main" << QString() << "TarloDictionary";
    // Two records are in the file, and typing starts the look-up that brings the count into the
    // name.
    QTest::newRow("the main window after a look-up") << "main"
                                                     << "w"
                                                     << "TarloDictionary, 2 words";
    QTest::newRow("the About window") << "about" << QString() << "About";
}

void TestAccessibility::windowsAreFramesWithTheirNames()
{
    QFETCH(QString, window);
    QFETCH(QString, typed);
    QFETCH(QString, name);
    ScratchDir dir;
    Fixture::writeFile(Fixture::records(Fixture::numbered(2)));
    Windows w;
    // The two windows are of different classes, so one branch is cast to QWidget to give the
    // conditional a common pointer type.
    QWidget *shown = window == QLatin1String("main") ? static_cast<QWidget *>(&w.form) : &w.about;
    QVERIFY(w.showWindowOf(shown));
    if (!typed.isEmpty())
        QTest::keyClicks(w.form.searchBox(), typed);
    QAccessibleInterface *face = accessible(shown);
    QVERIFY(face);
    // A window, which AT-SPI gives screen readers as a frame, and not a part of one.
    QCOMPARE(int(face->role()), int(QAccessible::Window));
    QCOMPARE(face->text(QAccessible::Name), name);
    // Its controls are still its children.
    QVERIFY(face->childCount() > 0);
    // Having the application itself as parent marks the window as top-level in the accessible
    // tree.
    QCOMPARE(face->parent()->role(), QAccessible::Application);
}

void TestAccessibility::windowNameHoldsTheCount_data()
{
    QTest::addColumn<int>("records");    // in the file at start
    QTest::addColumn<QString>("action"); // what the user does
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("name");

    // Three records are on disk, yet neither title nor name mentions them: the count is known only
    // after a look-up.
    QTest::newRow("before the first look-up") << 3 << "nothing"
                                              << "TarloDictionary"
                                              << "TarloDictionary";
    // Zero takes the plural, and the title is 0 + 1.
    QTest::newRow("an empty file") << 0 << "look-up"
                                   << "1"
                                   << "TarloDictionary, 0 words";
    // One is the only count here with the singular "word", while the title reads 1 + 1 = 2.
    QTest::newRow("one record") << 1 << "look-up"
                                << "2"
                                << "TarloDictionary, 1 word";
    // Only the spoken name groups the digits: the title is the bare 1234 + 1 = 1235.
    QTest::newRow("a thousand and more, grouped") << 1234 << "look-up"
                                                  << "1235"
                                                  << "TarloDictionary, 1,234 words";
    // Three records and the new one make 4 words, so the title becomes 4 + 1 = 5.
    QTest::newRow("after Add") << 3 << "add"
                               << "5"
                               << "TarloDictionary, 4 words";
    // Three records less the deleted one leave 2 words, so the title becomes 2 + 1 = 3.
    QTest::newRow("after Delete") << 3 << "delete"
                                  << "3"
                                  << "TarloDictionary, 2 words";
}

void TestAccessibility::windowNameHoldsTheCount()
{
    QFETCH(int, records);
    QFETCH(QString, action);
    QFETCH(QString, title);
    QFETCH(QString, name);
    ScratchDir dir;
    Fixture::writeFile(Fixture::records(Fixture::numbered(records)));
    Windows w;
    // The action "nothing" matches no branch, which leaves the window as it was constructed.
    if (action == QLatin1String("look-up")) {
        QTest::keyClicks(w.form.searchBox(), "w");
    } else if (action == QLatin1String("add")) {
        QTest::keyClicks(w.form.searchBox(), "new");
        QTest::keyClicks(w.form.translationBox(), "word");
        QTest::mouseClick(w.form.actionButton(), Qt::LeftButton);
        // Shows that the command got as far as its message. Should the entry not be added, the
        // test ends here and not at a puzzling wrong count below.
        QCOMPARE(w.notifier.take(), QStringList{QStringLiteral("message: Д о б а в л е н о")});
    } else if (action == QLatin1String("delete")) {
        QTest::keyClicks(w.form.searchBox(), "w1");
        QTest::mouseClick(w.form.deleteButton(), Qt::LeftButton);
        QCOMPARE(w.notifier.take(), QStringList{QStringLiteral("message: У д а л е н о")});
    }
    // The title stays the count plus one; the name says what the window is and the count.
    QCOMPARE(w.form.windowTitle(), title);
    QCOMPARE(accessible(&w.form)->text(QAccessible::Name), name);
}

void TestAccessibility::actionButtonSaysWhatItDoes_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("translation"); // typed after the search text
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("name");

    // With no caption to read out, the name has to tell the user what is missing.
    QTest::newRow("empty caption: asks for a word") << ""
                                                    << ""
                                                    << ""
                                                    << "Add or change a word: type the word first";
    // Only cat is stored, so dog without a translation gives the button nothing to do yet.
    QTest::newRow("empty caption after a look-up that found nothing") << "dog"
                                                                      << ""
                                                                      << ""
                                                                      << "Add or change a word: type the word first";
    QTest::newRow("Add") << "dog"
                         << "pes"
                         << "Add"
                         << "Add the word and its translation";
    // Looking up a stored word is enough for Change; nothing is typed into the translation box.
    QTest::newRow("Change") << "cat"
                            << ""
                            << "Change"
                            << "Change the translation";
}

void TestAccessibility::actionButtonSaysWhatItDoes()
{
    QFETCH(QString, search);
    QFETCH(QString, translation);
    QFETCH(QString, caption);
    QFETCH(QString, name);
    ScratchDir dir;
    Fixture::writeFile(Fixture::record("cat", "kot"));
    Windows w;
    // The search text goes first because its look-up sets the translation box, and would replace a
    // translation typed before it.
    QTest::keyClicks(w.form.searchBox(), search);
    QTest::keyClicks(w.form.translationBox(), translation);
    QCOMPARE(w.form.actionButton()->text(), caption);
    QAccessibleInterface *face = accessible(w.form.actionButton());
    QCOMPARE(face->text(QAccessible::Name), name);
    // The longer name must not cost the button its role, by which a screen reader knows it can be
    // pressed.
    QCOMPARE(int(face->role()), int(QAccessible::Button));
}

void TestAccessibility::messageBoxesSpeakTheirWords_data()
{
    QTest::addColumn<QString>("text"); // as the window asks to show it
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("spoken");

    // Letters set apart by single spaces are shown as they are but spoken as one word, since a
    // screen reader would otherwise spell them out.
    QTest::newRow("one spaced word") << QStringLiteral("Д о б а в л е н о") << QStringLiteral("Д о б а в л е н о")
                                     << QStringLiteral("Добавлено");
    // The wide gap marks the border between words and shrinks to one space in the spoken text.
    QTest::newRow("two spaced words, a wide gap between")
        << QStringLiteral("В в е д и т е    с л о в о") << QStringLiteral("В в е д и т е    с л о в о")
        << QStringLiteral("Введите слово");
    QTest::newRow("plain words stay") << "File is Made"
                                      << "File is Made"
                                      << "File is Made";
    // A carriage return in the text becomes a line feed, both in what is shown and in what is
    // spoken.
    QTest::newRow("two plain lines stay") << QStringLiteral("Словарь не найден!\rБудет создан новый словарь!!!")
                                          << QStringLiteral("Словарь не найден!\nБудет создан новый словарь!!!")
                                          << QStringLiteral("Словарь не найден!\nБудет создан новый словарь!!!");
    // Each line is judged by itself: the first is joined, the second keeps its words apart.
    QTest::newRow("a spaced line and a plain one")
        << QStringLiteral("У д а л е н о\rDisk full.") << QStringLiteral("У д а л е н о\nDisk full.")
        << QStringLiteral("Удалено\nDisk full.");
    // The digits are spaced like letters, but the line also has longer words, so it stays whole
    // and "1 0 3." does not turn into "103.".
    QTest::newRow("a line only partly spaced stays") << "I/O error 1 0 3."
                                                     << "I/O error 1 0 3."
                                                     << "I/O error 1 0 3.";
}

void TestAccessibility::messageBoxesSpeakTheirWords()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(QString, spoken);
    QtNotifier notifier(QStringLiteral("TarloDictionary"));
    // Read while the box is open, through the accessible interfaces of its texts.
    QString shownText;
    QStringList spokenTexts;
    // Queued before message() is called, because that call returns only when the box is closed.
    // The timer fires inside the box's own event loop, while the locals captured by reference are
    // still alive.
    QTimer::singleShot(0, [&] {
        // The notifier creates the box itself, so the test finds it as the active modal widget. If
        // there is none, the texts stay empty and the comparisons below fail.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        shownText = box->text();
        QAccessibleInterface *face = accessible(box);
        // The box's icon is a text of its own, without a name.
        for (int i = 0; face && i < face->childCount(); ++i) {
            QAccessibleInterface *child = face->child(i);
            if (child->role() == QAccessible::StaticText && !child->text(QAccessible::Name).isEmpty())
                spokenTexts.append(child->text(QAccessible::Name));
        }
        // Closes the box; without this click message() would wait for a user and the test would
        // hang.
        box->buttons().constFirst()->click();
    });
    notifier.message(text);
    QCOMPARE(shownText, shown);
    // A list with one entry: the words must be spoken once, so a second named text in the box
    // would fail too.
    QCOMPARE(spokenTexts, QStringList{spoken});
}

void TestAccessibility::focusedControlIsRinged_data()
{
    QTest::addColumn<QString>("control");
    // Both controls have to share a window, because the focus is moved between them while that
    // window stays active.
    QTest::addColumn<QString>("other"); // on the same window, which has the focus first

    // The search box cannot be its own counterpart, so this row starts from another control.
    QTest::newRow("search box") << "searchBox"
                                << "deleteButton";
    QTest::newRow("word list") << "wordList"
                               << "searchBox";
    QTest::newRow("translation box") << "translationBox"
                                     << "searchBox";
    QTest::newRow("action button") << "actionButton"
                                   << "searchBox";
    QTest::newRow("Delete") << "deleteButton"
                            << "searchBox";
    QTest::newRow("About") << "aboutButton"
                           << "searchBox";
    QTest::newRow("Выход") << "exitButton"
                           << "searchBox";
    QTest::newRow("Ok") << "okButton"
                        << "notesBox";
    QTest::newRow("About window's text box") << "notesBox"
                                             << "okButton";
}

void TestAccessibility::focusedControlIsRinged()
{
    QFETCH(QString, control);
    QFETCH(QString, other);
    ScratchDir dir;
    // Both words begin with "ca", so the list has content when its ring is looked for.
    Fixture::writeFile(Fixture::records({{"car", "1"}, {"cat", "2"}}));
    Windows w;
    QWidget *widget = w.control(control);
    QVERIFY(w.showWindowOf(widget));
    QTest::keyClicks(w.form.searchBox(), "ca");

    // Focus goes to the other control first, so that the tested one is known to be without it
    // whatever the window focused when it opened.
    w.control(other)->setFocus(Qt::TabFocusReason);
    // Waits for the focus to arrive, as it may take a turn of the event loop; a grab taken too
    // early could show the old state.
    QTRY_VERIFY(w.control(other)->hasFocus());
    QVERIFY(unringed(widget));
    QVERIFY(ringed(w.control(other)));

    widget->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(widget->hasFocus());
    // The return move is checked from both sides: the ring has to appear here and also to vanish
    // from the control that lost the focus.
    QVERIFY(ringed(widget));
    QVERIFY(unringed(w.control(other)));
}

void TestAccessibility::ringChangesNothingOutsideTheControls()
{
    ScratchDir dir;
    Fixture::writeFile(Fixture::records({{"car", "1"}, {"cat", "2"}}));
    Windows w;
    QVERIFY(w.show());
    QTest::keyClicks(w.form.searchBox(), "ca");
    w.form.searchBox()->setFocus(Qt::TabFocusReason);
    // Taken after the look-up, so both pictures hold the same words and differ by the move of the
    // focus alone.
    const QImage before = w.form.grab().toImage();
    // The word list touches the search box: neither ring reaches into the other control.
    w.form.wordList()->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(w.form.wordList()->hasFocus());
    const QImage after = w.form.grab().toImage();
    // Equal sizes also keep the loop below within the second image, as it runs over the bounds of
    // the first.
    QCOMPARE(after.size(), before.size());
    // geometry() is relative to the parent, so these rectangles fit the grabbed picture as long as
    // both controls sit directly on the form.
    const QRect search = w.form.searchBox()->geometry(), list = w.form.wordList()->geometry();
    // Every pixel outside the two rectangles must be equal. The test ends at the first that is
    // not, and its message gives the position as x,y.
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            if (!search.contains(x, y) && !list.contains(x, y))
                QVERIFY2(before.pixel(x, y) == after.pixel(x, y), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
    }
}

void TestAccessibility::listIsPaintedWithinTheRing()
{
    ScratchDir dir;
    Fixture::writeFile(Fixture::records({{"car", "1"}, {"cat", "2"}}));
    Windows w;
    QVERIFY(w.show());
    QTest::keyClicks(w.form.searchBox(), "ca");
    WordList *list = w.form.wordList();
    // The list without a strip of the ring's width on each side. Were the width 2, a list of 100
    // by 80 would leave 96 by 76, starting at (2,2).
    const QRect inside =
        list->rect().adjusted(FocusRing::Width, FocusRing::Width, -FocusRing::Width, -FocusRing::Width);
    // Grabbed with the words already listed and before the list is given the focus, as the picture
    // to compare with.
    const QImage unfocused = list->grab().toImage().copy(inside);
    list->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(list->hasFocus());
    // Without this check the comparison below would also pass if no ring were drawn at all.
    QVERIFY(ringed(list));
    // The words are drawn by the list's viewport, which the ring must not paint over.
    QCOMPARE(list->grab().toImage().copy(inside), unfocused);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
