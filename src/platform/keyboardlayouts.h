#pragma once

// The keyboard's input language. The program switches it with the pair LoadKeyboardLayoutA /
// ActivateKeyboardLayout, by layout identifier ("00000409" US English, "00000419" Russian).
// Linux has no per-program input language, so this stand-in keeps the program's active
// layout itself; what is typed is then translated to that layout (see KeyboardTranslator).

#include <QObject>
#include <QString>

class KeyboardLayouts : public QObject
{
    Q_OBJECT
public:
    using HKL = quintptr;
    static constexpr const char *UsEnglish = "00000409";
    static constexpr const char *Russian = "00000419";

    explicit KeyboardLayouts(QObject *parent = nullptr);

    // Returns the layout's handle, or 0 for an identifier that names no known layout.
    virtual HKL LoadKeyboardLayoutA(const char *identifier, unsigned flags);
    // Makes the layout of `handle` the active one; 0 leaves the active layout as it is.
    // Returns the handle of the layout active before.
    virtual HKL ActivateKeyboardLayout(HKL handle, unsigned flags);

    // The identifier of the active layout.
    QString active() const { return m_active; }
    bool isRussian() const { return m_active == QLatin1String(Russian); }

signals:
    void activeChanged(const QString &identifier);

private:
    HKL makeActive(HKL handle);

    QString m_active = QString::fromLatin1(UsEnglish);
};

// Switches the input language to the named layout, as every switch point of the program does.
void switchKeyboardLayout(KeyboardLayouts &layouts, const char *identifier, unsigned flags);
