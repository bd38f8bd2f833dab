// akFailOnUnconnectedControls: a check over every screen a test shows, that
// a button a user can press does something when pressed.
#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QMetaMethod>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace akUnconnectedControls {

inline bool& shownAlone()
{
    static bool alone = false;
    return alone;
}

// QObject::isSignalConnected is protected: reached as a subclass may.
struct SignalProbe : QObject {
    template <typename Signal>
    static bool connected(const QObject& object, Signal signal)
    {
        return (object.*&SignalProbe::isSignalConnected)(QMetaMethod::fromSignal(signal));
    }
};

inline bool runsSomething(const QAction& action)
{
    return action.menu() || action.isCheckable() || SignalProbe::connected(action, &QAction::triggered);
}

// A checkable button holds a value that is read later, a grouped one reports
// through its group, one with a menu opens it, and a tool button connects its
// own press and release.
inline bool runsSomething(const QAbstractButton& button)
{
    if (button.isCheckable() || button.group() || SignalProbe::connected(button, &QAbstractButton::clicked))
        return true;
    if (const auto* tool = qobject_cast<const QToolButton*>(&button))
        return tool->menu() || (tool->defaultAction() && runsSomething(*tool->defaultAction())) ||
               SignalProbe::connected(button, &QToolButton::triggered);
    if (const auto* push = qobject_cast<const QPushButton*>(&button); push && push->menu())
        return true;
    return SignalProbe::connected(button, &QAbstractButton::pressed) ||
           SignalProbe::connected(button, &QAbstractButton::released);
}

inline std::string describe(const QAbstractButton& button)
{
    QString path;
    for (const QWidget* widget = &button; widget; widget = widget->parentWidget())
        path.prepend(QLatin1Char('/') + (widget->objectName().isEmpty()
                                             ? QString::fromLatin1(widget->metaObject()->className())
                                             : widget->objectName()));
    const auto* tool = qobject_cast<const QToolButton*>(&button);
    const QString text = tool && tool->defaultAction() ? tool->defaultAction()->text() : button.text();
    return QStringLiteral("\"%1\" at %2").arg(text, path).toStdString();
}

// A bar's button takes each screen's item in turn: the check runs when it
// shows, when it takes an item and when it is enabled.
class Watch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (shownAlone() || (type != QEvent::Show && type != QEvent::ActionAdded && type != QEvent::EnabledChange))
            return false;
        const auto* button = qobject_cast<const QAbstractButton*>(watched);
        if (button && button->isVisible() && button->isEnabled() &&
            !button->testAttribute(Qt::WA_TransparentForMouseEvents) && !runsSomething(*button))
            ADD_FAILURE() << "a button on show does nothing when pressed: " << describe(*button);
        return false;
    }
};

}  // namespace akUnconnectedControls

/// From now on, a button that shows, enabled, and whose press reaches no
/// receiver (nor its bar item's) fails the test that showed it.
inline void akFailOnUnconnectedControls(QApplication& application)
{
    application.installEventFilter(new akUnconnectedControls::Watch(&application));
}

/// While it lives, controls may show unconnected: for a test of a control's
/// own look or behaviour, without the screen that connects it.
class akControlsShownAlone {
public:
    akControlsShownAlone() { akUnconnectedControls::shownAlone() = true; }
    ~akControlsShownAlone() { akUnconnectedControls::shownAlone() = false; }
    akControlsShownAlone(const akControlsShownAlone&) = delete;
    akControlsShownAlone& operator=(const akControlsShownAlone&) = delete;
};
