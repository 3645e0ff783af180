#pragma once

// The program's own keyboard layout: what a key types in the standard Russian layout (XKB
// "ru") and in the US layout, so that the program can type Russian from
// a US keyboard and English from a Russian one.

#include <QChar>
#include <QtGlobal>

#include <optional>

namespace RussianLayout {
// What `typed` becomes when the program's language is Russian (`toRussian`) or US English.
// `xkbKeycode` is the physical key where the window system tells it (the evdev code plus 8);
// `keypad` says that the key is on the numeric keypad. A character that the key gives in the
// wanted layout stays as it is; one it gives in the other layout becomes its counterpart;
// without a physical key the character is read as a key of the US (Russian) layout.
QChar translate(QChar typed, std::optional<quint32> xkbKeycode, bool keypad, bool toRussian);
} // namespace RussianLayout
