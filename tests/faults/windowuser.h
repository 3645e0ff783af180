#pragma once

// A person at the main window: clicks into the boxes and types, clicks the buttons and the
// words of the list. Every box the program shows is answered by the recording notifier.

#include "recordinglayouts.h"
#include "recordingnotifier.h"
#include "tform1.h"

#include <QString>
#include <QStringList>

class WindowUser
{
public:
    WindowUser();
    WindowUser(const WindowUser &) = delete;
    WindowUser &operator=(const WindowUser &) = delete;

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
    // Clicks the item of the list that shows `word`; false when the list has none.
    bool clickWord(const QString &word);
    bool doubleClickWord(const QString &word);

    QStringList listed() const;
    QString search() const;
    QString translation() const;
    QString caption() const;
    QString title() const;

    RecordingNotifier notifier;
    RecordingLayouts layouts;
    TForm1 form;

private:
    QPoint placeOf(const QString &word) const;
};
