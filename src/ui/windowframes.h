#pragma once

// What the program's two windows are to assistive technology. Qt takes a top-level QWidget
// for a part of some other window (QAccessible::Client, a "filler" to AT-SPI): screen readers
// then announce no window when one comes to the front. Each of the two is told as a window
// (a "frame"), named by its accessible name or else by its title, as Qt names a window.

namespace WindowFrames {
// Makes the main window and the About window windows to assistive technology; once for the
// application, before either is shown. Safe to call again.
void install();
} // namespace WindowFrames
