// The interfaces of the panels a room tab holds: its tools panel and its
// blade sub-panels.
#pragma once

#include <QList>
#include <QString>

class QWidget;

/// A tab's tools panel, shown in the tool bar while its room is current.
/// The workspace names the views the panel keeps hidden; the manager tells
/// the panel when its room is entered and left.
class ToolsViewControllerDelegate {
public:
    virtual ~ToolsViewControllerDelegate() = default;
    /// The room is left: the panel's tool ends.
    virtual void clearCurrentTool() = 0;
    virtual void setHiddenViews(const QList<QWidget*>& views) = 0;
    virtual QList<QWidget*> hiddenViews() const = 0;
    /// The room became current, or was reselected without a tool: the panel
    /// makes its last tool (or its first) current and records it in the tab.
    virtual void selectCurrentOrDefaultTool() {}
    /// The panel stops observing every notification it observes.
    virtual void removeNotificationObservers() {}
};

/// A blade sub-panel. A sub-panel that is not one is always laid out and
/// never told anything.
class BladeSubViewDelegate {
public:
    virtual ~BladeSubViewDelegate() = default;
    /// At the start of every opening of its container, closings included.
    virtual void bladeWasRevealed() = 0;
    /// At the start of a closing, before that closing's own reveal.
    virtual void bladeWasConcealed() = 0;
    /// Once, when its tab is added; held weakly.
    virtual void setToolsViewDelegate(QWidget* toolsPanel) = 0;
    /// False keeps the sub-panel out of its container while `tool` is current.
    virtual bool isRegisteredForTool(const QString& tool) const = 0;
};
