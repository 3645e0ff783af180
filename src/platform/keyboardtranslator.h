#pragma once

// Types in the program's input language. Linux gives a program no input language of its own,
// so the characters typed into the program's text boxes are translated here to the layout of
// the language that InputLanguage holds active (see RussianLayout): with Russian active a key
// gives its character in the standard Russian layout (the key of Latin q gives й), with US
// English active Cyrillic typed from a system Russian layout gives the US character of the
// same key. Keys are taken by their physical place where the window system reports it, else
// by the US character they carry. A character an input method commits on its own is taken by
// its character too. Text that arrives by pasting comes as neither and so is never translated.
//
// Alt+Shift (either order, switched on release) changes the program's input language by hand,
// and so does the key the system switches its own keyboard layouts with (whatever the user
// chose, Alt+Shift, Ctrl+Shift, Caps Lock or Win+Space), once per press: on X11 the system
// turns it into a layout group switch, which the program takes as its own switch.
//
// Installed once on the application object, it sees every key event of both windows.

#include <QObject>

class InputLanguage;
class QInputMethodEvent;
class QKeyEvent;

class KeyboardTranslator : public QObject
{
    Q_OBJECT
public:
    // How the window system numbers the keys in QKeyEvent::nativeScanCode.
    enum class KeyCodes {
        None, // no physical key is reported: map by character only
        Xkb,  // X11 and Wayland: the evdev code plus 8
    };

    // Takes the numbering from the platform the application runs on.
    explicit KeyboardTranslator(InputLanguage &language, QObject *parent = nullptr);
    KeyboardTranslator(InputLanguage &language, KeyCodes codes, QObject *parent = nullptr);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchSwitchShortcut(const QKeyEvent *event);
    bool translate(QObject *watched, QKeyEvent *event);
    bool translateCommit(QObject *watched, QInputMethodEvent *event);

    InputLanguage &m_language;
    KeyCodes m_codes;
    bool m_switchArmed = false;          // Alt and Shift are down together, with no other key since
    bool m_groupSwitchDown = false;      // the system's switch key is down and has switched
    const QEvent *m_forwarded = nullptr; // the translated copy on its way to its box
};
