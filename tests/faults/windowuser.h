#pragma once

// A person at the main window: clicks into the boxes and types, clicks the buttons and the
// words of the list. Every box the program shows is answered by the recording notifier.

#include "windowsupport/mainwindowfixture.h"

#include <QString>

class QWidget;

class WindowUser : public MainWindowFixture
{
public:
    // The commands the fault tests put the user through.
    enum class Command { LookUp, Add, Change, Delete, ClickWord };

    // Shows the window; a window that never shows ends the test program.
    WindowUser();
    // The same on a dictionary of the test's own.
    explicit WindowUser(Dictionary dictionary);

    // Clicks into the search box, selects what it holds and types `text` over it.
    void search(const QString &text);
    // Clicks into the search box and deletes all it holds.
    void clearSearch();
    // Clicks into the translation box, selects what it holds and types `text` over it.
    void typeTranslation(const QString &text);
    // Pastes `text` from the clipboard into the box that has the focus.
    void paste(QWidget *box, const QString &text);
    void clickAction();
    void clickDelete();

    // The steps that lead up to a command, each checked as it goes, so that a test can change
    // the dictionary before the last one. Add: "eel" typed with the translation "угорь".
    // Change: `word` looked up, clicked and given the translation "пташка". Delete: `word`
    // looked up. ClickWord: "c" looked up, which lists "cat". LookUp: nothing.
    void prepare(Command command, const QString &word = QStringLiteral("bird"));
    // The step that carries the command out. LookUp: "c" typed into the search box. Add and
    // Change: the action button. Delete: the Delete button. ClickWord: a click on "cat".
    void carryOut(Command command);

    QString search() const;
    QString translation() const;
    QString caption() const;
    QString title() const;
};
