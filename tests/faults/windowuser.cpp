/*
 * Drives the main window with simulated mouse and key events and reads back what its widgets show.
 * A command runs in two halves: prepare() brings the window to the last step and carryOut()
 * performs it, so a caller can act in between. Both are built from the smaller steps here, and the
 * window itself holds all the state they share.
 */
#include "faults/windowuser.h"

#include "support/typing.h"
#include "ui/searchbox.h"
#include "ui/translationbox.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTest>

#include <utility>

WindowUser::WindowUser()
{
    if (!show())
        qFatal("the main window was not shown");
}

WindowUser::WindowUser(Dictionary dictionary)
    : MainWindowFixture(std::move(dictionary))
{
    if (!show())
        qFatal("the main window was not shown");
}

void WindowUser::search(const QString &text)
{
    QTest::mouseClick(form.searchBox(), Qt::LeftButton, {}, QPoint(5, form.searchBox()->height() / 2));
    // With the old text selected, the first key typed replaces it, so the box is not emptied in
    // between.
    if (!form.searchBox()->text().isEmpty())
        QTest::keyClick(form.searchBox(), Qt::Key_A, Qt::ControlModifier);
    Typing::type(form.searchBox(), text);
}

void WindowUser::clearSearch()
{
    QTest::mouseClick(form.searchBox(), Qt::LeftButton, {}, QPoint(5, form.searchBox()->height() / 2));
    QTest::keyClick(form.searchBox(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form.searchBox(), Qt::Key_Backspace);
}

void WindowUser::typeTranslation(const QString &text)
{
    QTest::mouseClick(form.translationBox()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    if (!form.translationBox()->text().isEmpty())
        QTest::keyClick(form.translationBox(), Qt::Key_A, Qt::ControlModifier);
    Typing::type(form.translationBox(), text);
}

void WindowUser::paste(QWidget *box, const QString &text)
{
    // This overwrites the application's clipboard, and the key sequence goes straight to `box`
    // without a click.
    QApplication::clipboard()->setText(text);
    QTest::keySequence(box, QKeySequence::Paste);
}

void WindowUser::clickAction()
{
    QTest::mouseClick(form.actionButton(), Qt::LeftButton);
}

void WindowUser::clickDelete()
{
    QTest::mouseClick(form.deleteButton(), Qt::LeftButton);
}

// A failed check returns from this function only, so the caller runs on unless it looks at the
// test's state. `word` matters to Change and Delete alone.
void WindowUser::prepare(Command command, const QString &word)
{
    switch (command) {
    case Command::LookUp:
        break;
    case Command::Add:
        search("eel");
        // The translation comes second because a changed search text looks the word up and
        // replaces the translation.
        typeTranslation(QStringLiteral("угорь"));
        QCOMPARE(caption(), QStringLiteral("Add"));
        break;
    case Command::Change:
        search(word);
        // The click selects the row; without it the caption would become Add, as for "eel".
        QVERIFY(clickWord(word));
        typeTranslation(QStringLiteral("пташка"));
        QCOMPARE(caption(), QStringLiteral("Change"));
        break;
    case Command::Delete:
        search(word);
        break;
    case Command::ClickWord:
        search("c");
        // Holds only when "cat" is the one listed word beginning with "c".
        QCOMPARE(listed(), QStringList{"cat"});
        break;
    }
}

void WindowUser::carryOut(Command command)
{
    switch (command) {
    case Command::LookUp:
        search("c");
        break;
    case Command::Add:
    // One button serves both; its caption, checked in prepare(), decides which happens.
    case Command::Change:
        clickAction();
        break;
    case Command::Delete:
        clickDelete();
        break;
    case Command::ClickWord:
        QVERIFY(clickWord("cat"));
        break;
    }
}

QString WindowUser::search() const
{
    return form.searchBox()->text();
}

QString WindowUser::translation() const
{
    return form.translationBox()->text();
}

QString WindowUser::caption() const
{
    return form.actionButton()->text();
}

QString WindowUser::title() const
{
    return form.windowTitle();
}
