#pragma once

// The keyboard's input language: US English in the search box, Russian in the translation
// box. The window sets it at each of its switch points; what the user types then comes from
// that language's layout.
//
// Linux gives a program no input language of its own, so the program keeps it here and
// KeyboardTranslator turns what is typed into the active language's characters. On a system
// that has per-program input languages (Windows, for one), set() is the one
// place to ask the system to switch instead.

#include <QObject>

class InputLanguage : public QObject
{
    Q_OBJECT
public:
    enum Language { English, Russian };
    Q_ENUM(Language)

    explicit InputLanguage(QObject *parent = nullptr);

    Language current() const { return m_current; }
    void set(Language language);
    // Alt+Shift: the other one.
    void toggle() { set(m_current == English ? Russian : English); }

signals:
    void changed(InputLanguage::Language language);

private:
    Language m_current = English;
};
