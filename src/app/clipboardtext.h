#pragma once

// The text of the clipboard or of the primary selection, for --clipboard and --selection.
// On X11 Qt asks the X server for it at any time. On Wayland the compositor offers it only to
// a program with the keyboard focus, which one that has just started, with no window yet, has
// not: Qt's clipboard is then empty whatever it holds. There wl-paste (of wl-clipboard), which
// knows how to be offered it, reads it instead; where wl-paste cannot, the program says so
// rather than look up nothing as though the clipboard were empty.

#include <QClipboard>
#include <QString>

namespace ClipboardText {
// The longest a reader of the clipboard is waited for.
constexpr int ReaderTimeoutMs = 3000;

// The text of `mode` (QClipboard::Clipboard or QClipboard::Selection), empty when it holds
// none. Raises Failure (ExitCode::NotDone) when it cannot be read.
QString read(QClipboard::Mode mode);
// The text as wl-paste, found on PATH, reads it on Wayland; raises Failure as read() does.
QString readWithWlPaste(QClipboard::Mode mode);
} // namespace ClipboardText
