#pragma once

// How the desktop knows the program's windows: on Wayland by their app_id, the menu entry's
// name; on X11 by their WM_CLASS class, which the menu entry names as its StartupWMClass. Set
// once the application object exists and before the first window is made, so that it is the
// same however the program was started (Qt would take it from the name it was started by).

namespace DesktopIdentity {
void apply();
} // namespace DesktopIdentity
