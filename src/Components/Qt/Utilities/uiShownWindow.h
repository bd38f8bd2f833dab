// uiShownWindow, the window a widget is seen in.
#pragma once

class QWidget;

/// The window `widget` shows in: its own window, or, for a widget embedded
/// in a graphics view (whose window has no place on screen of its own and
/// lives in the scene's coordinates), the view's. Main thread only.
QWidget& uiShownWindow(QWidget& widget);
