/*
 * Notes each switching call in order, then passes it on to the base class, whose result is
 * returned.
 */
#include "recordinglayouts.h"

KeyboardLayouts::HKL RecordingLayouts::LoadKeyboardLayoutA(const char *identifier, unsigned flags)
{
    calls.append(QStringLiteral("load %1 %2").arg(QString::fromLatin1(identifier)).arg(flags));
    return KeyboardLayouts::LoadKeyboardLayoutA(identifier, flags);
}

KeyboardLayouts::HKL RecordingLayouts::ActivateKeyboardLayout(HKL handle, unsigned flags)
{
    // Only the low 16 bits are kept, so a handle of 0x04190419 is noted as 00000419.
    calls.append(QStringLiteral("activate %1 %2").arg(handle & 0xFFFF, 8, 16, QLatin1Char('0')).arg(flags));
    return KeyboardLayouts::ActivateKeyboardLayout(handle, flags);
}

QStringList RecordingLayouts::take()
{
    QStringList taken = calls;
    calls.clear();
    return taken;
}
