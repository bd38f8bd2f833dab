// akFailOnUnconnectedControls: a check over every screen a test shows, that
// a button a user can press, or a menu item a user can choose, does
// something when pressed.
#pragma once

#include "akWidgetPath.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMetaMethod>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <utility>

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
    // A signal given as SIGNAL() names it.
    static int receiverCount(const QObject& object, const char* signal)
    {
        return (object.*&SignalProbe::receivers)(signal);
    }
};

// Qt connects an action's trigger itself to each menu that holds it, each
// tool button that shows it and its group: only receivers beyond those hear
// the user. A grouped action also reports through its group.
inline bool triggerHeard(const QAction& action)
{
    int own = action.actionGroup() ? 1 : 0;
    for (const QObject* holder : action.associatedObjects()) {
        const auto* tool = qobject_cast<const QToolButton*>(holder);
        own += qobject_cast<const QMenu*>(holder) || (tool && tool->defaultAction() == &action);
    }
    return SignalProbe::receiverCount(action, SIGNAL(triggered(bool))) > own ||
           (action.actionGroup() && SignalProbe::connected(*action.actionGroup(), &QActionGroup::triggered));
}

inline bool runsSomething(const QAction& action)
{
    return action.menu() || action.isCheckable() || triggerHeard(action);
}

// A menu's item also reports through the menu, and through the menus that
// opened it.
inline bool runsSomething(const QMenu& menu, const QAction& item)
{
    if (runsSomething(item))
        return true;
    for (const QMenu* opened = &menu; opened; opened = qobject_cast<const QMenu*>(opened->parentWidget()))
        if (SignalProbe::connected(*opened, &QMenu::triggered))
            return true;
    return false;
}

// A dialog box connects its buttons' clicks itself and answers through its
// own signals, those of the button's role and, in a message box, the
// message box's. A message box also closes on any of its buttons: that is
// all a cancelling button, or an alert's only one, need do.
inline bool boxAnswerReachesSomething(const QDialogButtonBox& box, const QAbstractButton& button)
{
    const auto* message = qobject_cast<const QMessageBox*>(box.parentWidget());
    const QDialogButtonBox::ButtonRole role = box.buttonRole(const_cast<QAbstractButton*>(&button));
    const bool accepting = role == QDialogButtonBox::AcceptRole || role == QDialogButtonBox::YesRole;
    const bool rejecting = role == QDialogButtonBox::RejectRole || role == QDialogButtonBox::NoRole;
    if (SignalProbe::receiverCount(button, SIGNAL(clicked(bool))) > 1 ||
        SignalProbe::receiverCount(box, SIGNAL(clicked(QAbstractButton*))) > (message ? 1 : 0) ||
        (accepting && SignalProbe::connected(box, &QDialogButtonBox::accepted)) ||
        (rejecting && SignalProbe::connected(box, &QDialogButtonBox::rejected)) ||
        (role == QDialogButtonBox::HelpRole && SignalProbe::connected(box, &QDialogButtonBox::helpRequested)))
        return true;
    if (!message)
        return false;
    return rejecting || message->escapeButton() == &button || message->buttons().size() == 1 ||
           SignalProbe::connected(*message, &QMessageBox::buttonClicked) ||
           SignalProbe::connected(*message, &QDialog::finished) ||
           (accepting && SignalProbe::connected(*message, &QDialog::accepted)) ||
           (rejecting && SignalProbe::connected(*message, &QDialog::rejected));
}

// A checkable button holds a value that is read later, a grouped one reports
// through its group, one with a menu opens it, and a tool button connects its
// own press and release.
inline bool runsSomething(const QAbstractButton& button)
{
    if (button.isCheckable() || button.group())
        return true;
    if (const auto* box = qobject_cast<const QDialogButtonBox*>(button.parentWidget());
        box && box->buttons().contains(const_cast<QAbstractButton*>(&button)))
        return boxAnswerReachesSomething(*box, button);
    if (SignalProbe::connected(button, &QAbstractButton::clicked))
        return true;
    // A tool bar hears its buttons' items itself and tells them on.
    if (const auto* tool = qobject_cast<const QToolButton*>(&button)) {
        const auto* bar = qobject_cast<const QToolBar*>(tool->parentWidget());
        return tool->menu() || (tool->defaultAction() && runsSomething(*tool->defaultAction())) ||
               SignalProbe::receiverCount(button, SIGNAL(triggered(QAction*))) > (bar ? 1 : 0) ||
               (bar && SignalProbe::connected(*bar, &QToolBar::actionTriggered));
    }
    if (const auto* push = qobject_cast<const QPushButton*>(&button); push && push->menu())
        return true;
    return SignalProbe::connected(button, &QAbstractButton::pressed) ||
           SignalProbe::connected(button, &QAbstractButton::released);
}

inline std::string describe(const QAbstractButton& button)
{
    const auto* tool = qobject_cast<const QToolButton*>(&button);
    const QString text = tool && tool->defaultAction() ? tool->defaultAction()->text() : button.text();
    return QStringLiteral("\"%1\" at %2").arg(text, akWidgetPath(button)).toStdString();
}

// A bar's button takes each screen's item in turn: the check runs when it
// shows, when it is enabled and once it has taken an item, as the event
// that gives it the item is handled after this filter has seen it. What is
// still waiting when a test ends is judged then, so that it fails that test
// and not the next.
class Watch : public QObject {
public:
    using QObject::QObject;

    void checkWaiting()
    {
        for (const QPointer<const QAbstractButton>& button : std::exchange(mWaiting, {}))
            check(button);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (shownAlone() || (type != QEvent::Show && type != QEvent::ActionAdded && type != QEvent::EnabledChange))
            return false;
        if (const auto* button = qobject_cast<const QAbstractButton*>(watched); button && type == QEvent::ActionAdded) {
            if (mWaiting.isEmpty())
                QMetaObject::invokeMethod(this, &Watch::checkWaiting, Qt::QueuedConnection);
            mWaiting << button;
        } else if (button)
            check(button);
        if (const auto* menu = qobject_cast<const QMenu*>(watched); menu && type == QEvent::Show) {
            for (const QAction* item : menu->actions())
                if (item->isVisible() && item->isEnabled() && !item->isSeparator() && !runsSomething(*menu, *item))
                    ADD_FAILURE() << "a menu item on show does nothing when chosen: \"" << item->text().toStdString()
                                  << "\" in " << akWidgetPath(*menu).toStdString();
        }
        return false;
    }

private:
    static void check(const QAbstractButton* button)
    {
        if (button && button->isVisible() && button->isEnabled() &&
            !button->testAttribute(Qt::WA_TransparentForMouseEvents) && !runsSomething(*button))
            ADD_FAILURE() << "a button on show does nothing when pressed: " << describe(*button);
    }

    QList<QPointer<const QAbstractButton>> mWaiting;
};

class CheckWaitingAtTestEnd : public testing::EmptyTestEventListener {
public:
    explicit CheckWaitingAtTestEnd(Watch& watch) : mWatch(&watch) {}
    void OnTestEnd(const testing::TestInfo&) override
    {
        if (mWatch)
            mWatch->checkWaiting();
    }

private:
    QPointer<Watch> mWatch;
};

}  // namespace akUnconnectedControls

/// From now on, a button that shows, enabled, and whose press reaches no
/// receiver (nor its bar item's, nor its dialog box's answer), and a menu
/// item that shows, enabled, and whose choice reaches none, fail the test
/// that showed them.
inline void akFailOnUnconnectedControls(QApplication& application)
{
    auto* watch = new akUnconnectedControls::Watch(&application);
    application.installEventFilter(watch);
    testing::UnitTest::GetInstance()->listeners().Append(new akUnconnectedControls::CheckWaitingAtTestEnd(*watch));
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
