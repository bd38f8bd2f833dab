// uiFadeView, a view faded in or out.
#pragma once

#include <functional>

class QWidget;

/// Fades the view's opacity from `from` to `to` over `milliseconds`, then
/// runs `done` (may be empty) once. A view faded fully in loses its opacity
/// effect, so it draws as before; one faded out keeps it until it goes.
/// Main thread only.
void uiFadeView(QWidget* view, double from, double to, int milliseconds, std::function<void()> done = {});
