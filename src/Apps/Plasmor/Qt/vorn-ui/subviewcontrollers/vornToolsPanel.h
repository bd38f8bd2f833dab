// vornToolsPanel, what the room panels of one row of tool buttons share.
#pragma once

#include "Components/Qt/BladeController/BladeDelegates.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class TabButton;
class vornToolButton;

/// One tool button: its title, its engine tool and its two pictures' file names.
struct vornToolEntry {
    const char* title;
    const char* tool;
    const char* icon;
    const char* selectedIcon;
};

/// A tools panel of one row of 72 x 60 tool buttons, vertically centred,
/// with equal gaps; the selected button is the panel's record of its tool.
/// Tools are made current through the engine's "invokeTool". Leaving the
/// room clears the tool prompt and makes the empty tool current.
/// Main thread only.
class vornToolsPanel : public QWidget, public ToolsViewControllerDelegate {
public:
    /// The size a panel lays itself out in: the tool bar's.
    static constexpr int kWidth = 768;
    static constexpr int kHeight = 90;
    static constexpr int kButtonWidth = 72;
    static constexpr int kButtonHeight = 60;

    void clearCurrentTool() override;
    void setHiddenViews(const QList<QWidget*>& views) override { mViewsToHide = views; }
    QList<QWidget*> hiddenViews() const override { return mViewsToHide; }

    const QList<vornToolButton*>& buttons() const { return mButtons; }
    /// The engine tool of a button of this panel; empty for any other.
    QString toolOf(vornToolButton* button) const;
    /// Selects the button alone, moves the tool bar's wedge under it and
    /// makes its tool current.
    void pickTool(vornToolButton* button);

    /// The engine ignores a name it does not know; nothing reads the answer.
    static void invokeTool(const QString& tool);
    /// The tab handles' current tab; null without one.
    static TabButton* currentTab();
    /// The tool bar's wedge moves under `button` of `panel`.
    static void postTabToolSelected(QObject* panel, const QWidget* button);
    /// The equal gap of a row of `places` buttons across `width`.
    static int rowSpacing(int width, int places);

protected:
    explicit vornToolsPanel(QWidget* parent);

    /// The row has `places` places; the buttons take the first ones.
    void setRowPlaces(int places) { mRowPlaces = places; }
    /// The gap of the row across the panel's current width.
    int rowSpacing() const { return rowSpacing(width(), mRowPlaces); }
    /// The frame of the row's place `index` for a view `height` high, centred.
    QRect placeFrame(int index, int height) const;
    /// The next tool button, at `spacing + index x (spacing + 72)`, firing
    /// `onPress` when the finger goes down. A button's index in buttons()
    /// is its tag, its only link to its tool.
    vornToolButton* addToolButton(const vornToolEntry& entry, std::function<void(vornToolButton*)> onPress);
    /// The selected button, or else the first.
    vornToolButton* currentOrFirstButton() const;
    /// The row spreads across the panel's width, whatever the tool bar gives it.
    void resizeEvent(QResizeEvent* event) override;
    /// The current tab's tool becomes `tool`; a change of tool in this
    /// panel's room never rebuilds its blades.
    static void recordInCurrentTab(const QString& tool);

private:
    QList<vornToolButton*> mButtons;
    QStringList mTools;
    QList<QWidget*> mViewsToHide;
    int mRowPlaces = 0;
};
