// showBlockAlertView, an alert whose button runs a callback.
#pragma once

#include <QString>

#include <functional>

class QWidget;

/// Shows a window-modal alert over `parent` with the title, the message (as
/// plain text, cut by uiAlertText) and one button, and returns at once;
/// `done` runs when the user presses the button (or Escape), and not when the
/// alert closes any other way (the window system, the application
/// quitting). The alert goes with its parent. Answers the alert, which
/// deletes itself once closed. Main thread only.
QWidget* showBlockAlertView(QWidget* parent, const QString& title, const QString& message, const QString& button,
                            std::function<void()> done = {});
/// The same with two buttons: `cancelButton` in the cancel position (Escape
/// and Return press it: the safe choice where the other deletes or
/// replaces) and `otherButton`, each running its own callback.
QWidget* showBlockAlertView(QWidget* parent, const QString& title, const QString& message, const QString& cancelButton,
                            std::function<void()> cancelled, const QString& otherButton, std::function<void()> done);

/// Keeps the alert, a window, centred over its parent's window once shown,
/// and while that window moves or changes size: one still being placed when
/// the alert opens, as at start-up, would leave the alert where the window
/// first stood. A window-modal alert holds that window, also where the parent
/// shows in a graphics view, keeps the keyboard while it is up and gives it
/// back to the window once it has gone. The alerts of showBlockAlertView and
/// showBlockAlertFieldsView keep so.
void keepBlockAlertOverItsWindow(QWidget& alert);
