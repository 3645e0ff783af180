#include "keyboardlayouts.h"

namespace {
// Handles as the system builds them for the plain layouts: the language id in both halves.
KeyboardLayouts::HKL handleFor(const QString &identifier)
{
    bool ok = false;
    const uint id = identifier.toUInt(&ok, 16);
    if (!ok || identifier.size() != 8 || id == 0 || id > 0xFFFF)
        return 0;
    return (KeyboardLayouts::HKL(id) << 16) | id;
}

QString identifierFor(KeyboardLayouts::HKL handle)
{
    return QStringLiteral("%1").arg(handle & 0xFFFF, 8, 16, QLatin1Char('0')).toUpper();
}
} // namespace

KeyboardLayouts::KeyboardLayouts(QObject *parent)
    : QObject(parent)
{
}

KeyboardLayouts::HKL KeyboardLayouts::LoadKeyboardLayoutA(const char *identifier, unsigned flags)
{
    const HKL handle = handleFor(QString::fromLatin1(identifier));
    // KLF_ACTIVATE loads and activates in one call. Not through the virtual
    // ActivateKeyboardLayout: that is a call of its own, which the program makes next.
    if (flags & 1u)
        makeActive(handle);
    return handle;
}

KeyboardLayouts::HKL KeyboardLayouts::ActivateKeyboardLayout(HKL handle, unsigned)
{
    return makeActive(handle);
}

KeyboardLayouts::HKL KeyboardLayouts::makeActive(HKL handle)
{
    const HKL before = handleFor(m_active);
    if (handle == 0)
        return before;
    const QString identifier = identifierFor(handle);
    if (identifier != m_active) {
        m_active = identifier;
        emit activeChanged(m_active);
    }
    return before;
}

void switchKeyboardLayout(KeyboardLayouts &layouts, const char *identifier, unsigned flags)
{
    const KeyboardLayouts::HKL handle = layouts.LoadKeyboardLayoutA(identifier, flags);
    layouts.ActivateKeyboardLayout(handle, flags);
}
