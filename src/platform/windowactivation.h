#pragma once

// The launcher's activation token, handed on to a window that is already open. Compositors
// that keep programs from stealing the focus (KWin, Mutter) bring a window to the front only
// with a token from the user's own action, such as a menu entry or a shortcut, which the
// launcher gives the program it starts in XDG_ACTIVATION_TOKEN. A program that hands its word
// to another window passes its token along; that window uses it for its next activation.

#include <QString>

namespace WindowActivation {
// The token this program was started with, empty without one.
QString launchToken();
// Makes `token` the one the next activation of a window asks with; an empty one changes
// nothing. Qt's Wayland platform reads XDG_ACTIVATION_TOKEN from the process environment when
// a window asks to be activated, and takes it out once used.
void useToken(const QString &token);
} // namespace WindowActivation
