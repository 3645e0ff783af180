#include "platform/keyboardtranslator.h"

#include "platform/inputlanguage.h"
#include "platform/russianlayout.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTextEdit>

#include <utility>

namespace {
bool isTextBox(const QObject *object)
{
    return qobject_cast<const QLineEdit *>(object) || qobject_cast<const QPlainTextEdit *>(object)
           || qobject_cast<const QTextEdit *>(object);
}

// X11's keysyms of the layout group switches (ISO_Next_Group, ISO_Prev_Group, ISO_First_Group,
// ISO_Last_Group), which Qt reports with no key code of its own.
bool isGroupSwitch(const QKeyEvent *event)
{
    const quint32 keysym = event->nativeVirtualKey();
    return event->key() == 0 && (keysym == 0xfe08 || keysym == 0xfe0a || keysym == 0xfe0c || keysym == 0xfe0e);
}

KeyboardTranslator::KeyCodes platformKeyCodes()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland")))
        return KeyboardTranslator::KeyCodes::Xkb;
    return KeyboardTranslator::KeyCodes::None;
}
} // namespace

KeyboardTranslator::KeyboardTranslator(InputLanguage &language, QObject *parent)
    : KeyboardTranslator(language, platformKeyCodes(), parent)
{
}

KeyboardTranslator::KeyboardTranslator(InputLanguage &language, KeyCodes codes, QObject *parent)
    : QObject(parent)
    , m_language(language)
    , m_codes(codes)
{
}

bool KeyboardTranslator::eventFilter(QObject *watched, QEvent *event)
{
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && event != m_forwarded) {
        auto *key = static_cast<QKeyEvent *>(event);
        watchSwitchShortcut(key);
        if (event->type() == QEvent::KeyPress && isTextBox(watched))
            return translate(watched, key);
    } else if (event->type() == QEvent::InputMethod && event != m_forwarded && isTextBox(watched)) {
        return translateCommit(watched, static_cast<QInputMethodEvent *>(event));
    }
    return QObject::eventFilter(watched, event);
}

void KeyboardTranslator::watchSwitchShortcut(const QKeyEvent *event)
{
    // A key event reaches the filter once for the window and again for each widget that it
    // is offered to; the steps below give the same result however often they see it.
    if (event->isAutoRepeat())
        return;
    const int key = event->key();
    // The key the system itself switches its layouts with, which it reports as a group switch:
    // it switches the program's input language instead, on its press.
    if (isGroupSwitch(event)) {
        m_switchArmed = false;
        if (event->type() == QEvent::KeyRelease)
            m_groupSwitchDown = false;
        else if (!std::exchange(m_groupSwitchDown, true))
            m_language.toggle();
        return;
    }
    // A release missed while the window was not active is not waited for past the next key.
    if (event->type() == QEvent::KeyPress)
        m_groupSwitchDown = false;
    const bool shift = key == Qt::Key_Shift;
    // With Shift held, X11 reports the left Alt key as Meta.
    const bool alt = key == Qt::Key_Alt || key == Qt::Key_Meta;
    if (event->type() == QEvent::KeyPress) {
        // Any other key makes the chord part of some other shortcut.
        m_switchArmed = (shift && event->modifiers().testFlag(Qt::AltModifier))
                        || (alt && event->modifiers().testFlag(Qt::ShiftModifier));
        return;
    }
    if (m_switchArmed && (shift || alt)) {
        m_switchArmed = false;
        m_language.toggle();
    }
}

bool KeyboardTranslator::translate(QObject *watched, QKeyEvent *event)
{
    if (event->text().size() != 1 || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const QChar typed = event->text().front();
    const std::optional<quint32> physical =
        m_codes == KeyCodes::Xkb ? std::optional<quint32>(event->nativeScanCode()) : std::nullopt;
    const QChar wanted = RussianLayout::translate(typed, physical, event->modifiers().testFlag(Qt::KeypadModifier),
                                                  m_language.current() == InputLanguage::Russian);
    if (wanted == typed)
        return false;

    // The event's text cannot be changed, so the box gets a copy that carries the translated
    // character instead of the original.
    QKeyEvent replacement(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                          event->nativeVirtualKey(), event->nativeModifiers(), QString(wanted), event->isAutoRepeat(),
                          event->count(), event->device());
    {
        const QScopedValueRollback<const QEvent *> forwarding(m_forwarded, &replacement);
        QCoreApplication::sendEvent(watched, &replacement);
    }
    // The copy has been offered to the box's parents already; the original goes no further.
    event->accept();
    return true;
}

bool KeyboardTranslator::translateCommit(QObject *watched, QInputMethodEvent *event)
{
    // An input method that hands over each typed character as a commit of its own (the
    // compose support, some layout engines) says nothing of the key: it is taken by its
    // character. Longer commits are words an input method built, and stay as they are.
    const QString commit = event->commitString();
    if (commit.size() != 1 || !event->preeditString().isEmpty() || event->replacementLength() != 0)
        return false;
    const QChar wanted =
        RussianLayout::translate(commit.front(), std::nullopt, false, m_language.current() == InputLanguage::Russian);
    if (wanted == commit.front())
        return false;

    QInputMethodEvent replacement(event->preeditString(), event->attributes());
    replacement.setCommitString(QString(wanted));
    {
        const QScopedValueRollback<const QEvent *> forwarding(m_forwarded, &replacement);
        QCoreApplication::sendEvent(watched, &replacement);
    }
    event->accept();
    return true;
}
