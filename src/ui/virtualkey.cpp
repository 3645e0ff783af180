#include "virtualkey.h"

#include <QKeyEvent>

#include <utility>

namespace {
// The other keys that have a virtual-key code, as the system numbers them.
constexpr std::pair<int, quint16> Codes[] = {
    {Qt::Key_Backspace, 8},
    {Qt::Key_Tab, 9},
    {Qt::Key_Backtab, 9},
    {Qt::Key_Return, VirtualKey::Return},
    {Qt::Key_Enter, VirtualKey::Return},
    {Qt::Key_Shift, 16},
    {Qt::Key_Control, VirtualKey::Control},
    {Qt::Key_Alt, 18},
    {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20},
    {Qt::Key_Escape, 27},
    {Qt::Key_Space, 32},
    {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34},
    {Qt::Key_End, 35},
    {Qt::Key_Home, 36},
    {Qt::Key_Left, 37},
    {Qt::Key_Up, 38},
    {Qt::Key_Right, VirtualKey::Right},
    {Qt::Key_Down, VirtualKey::Down},
    {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},
};
} // namespace

quint16 VirtualKey::of(const QKeyEvent *event)
{
    const int key = event->key();
    // Letters and digits carry the same numbers in both tables.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<quint16>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return static_cast<quint16>(112 + (key - Qt::Key_F1));
    for (const auto &[qtKey, code] : Codes) {
        if (qtKey == key)
            return code;
    }
    return 0;
}
