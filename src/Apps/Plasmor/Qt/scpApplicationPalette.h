// scpApplicationPalette, the colours every screen and window starts from.
#pragma once

#include <QPalette>

/// Light text on the workspace's dark ground (31, 30, 30), in windows,
/// fields, buttons, dialogs and scroll bars alike, disabled text included:
/// every text keeps a contrast of at least 4.5 : 1 with its ground. Screens
/// that draw a ground of their own set text to go with it.
QPalette scpApplicationPalette();
