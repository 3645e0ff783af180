#pragma once

// The main window on a recording notifier and the program's input language, with what the
// window tests read off its word list and how they click its words.

#include "platform/inputlanguage.h"
#include "support/recordingnotifier.h"
#include "ui/mainwindow.h"

#include <QPoint>
#include <QString>
#include <QStringList>

class QWidget;
class WordList;

class MainWindowFixture
{
public:
    MainWindowFixture() = default;
    // The window on a dictionary of the test's own, such as one with a short turn wait.
    explicit MainWindowFixture(Dictionary dictionary);
    MainWindowFixture(const MainWindowFixture &) = delete;
    MainWindowFixture &operator=(const MainWindowFixture &) = delete;

    // Shows the window and waits until it is on screen and active; false when it never is.
    bool show();

    // The control of that name: "searchBox", "wordList", "translationBox", "actionButton" to "aboutButton".
    QWidget *control(const QString &name) const;

    // The words of the window's list, or of any word list, from the top.
    QStringList listed() const;
    static QStringList wordsOf(const WordList &list);

    // Clicks the `occurrence`-th item of the list that shows `word` (0: the first); false
    // when the list has no such item.
    bool clickWord(const QString &word, int occurrence = 0);
    // Double-clicks the first item that shows `word`, as doubleClickAt does.
    bool doubleClickWord(const QString &word);
    // A double click as the window system delivers it: the first press and release, then the
    // second press as a double-click event. QTest::mouseDClick alone sends only the latter.
    void doubleClickAt(QPoint place);

    RecordingNotifier notifier;
    InputLanguage language;
    MainWindow form{notifier, language};

private:
    // The centre of that item in the list's viewport, or (-1, -1).
    QPoint placeOf(const QString &word, int occurrence) const;
};
