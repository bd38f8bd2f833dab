// showBlockAlertView, an alert whose button runs a callback.
#pragma once

#include <QString>

#include <functional>

class QWidget;

/// Shows a window-modal alert over `parent` with the title, the message and
/// one button, and returns at once; `done` runs when the button closes it.
/// The alert goes with its parent. Main thread only.
void showBlockAlertView(QWidget* parent, const QString& title, const QString& message, const QString& button,
                        std::function<void()> done = {});
