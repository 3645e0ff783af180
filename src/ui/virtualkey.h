#pragma once

#include <QtGlobal>

class QKeyEvent;

// Virtual-key codes of the keys the window's handlers look at, as the system numbers them.
namespace VirtualKey {
constexpr quint16 Return = 13;
constexpr quint16 Control = 17;
constexpr quint16 Right = 39;
constexpr quint16 Down = 40;

// The virtual-key code of a key event; 0 for a key that has none.
quint16 of(const QKeyEvent *event);
} // namespace VirtualKey
