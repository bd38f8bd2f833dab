// The rooms under test: a 768 x 1024 workspace with undo and redo buttons,
// its manager, and panels that record what they are told.
#pragma once

#include "Components/Qt/BladeController/BladeAnimation.h"
#include "Components/Qt/BladeController/BladeContainerViewController.h"
#include "Components/Qt/BladeController/BladeControllerManager.h"
#include "Components/Qt/BladeController/BladeDelegates.h"
#include "Components/Qt/BladeController/TabHandlesViewController.h"
#include "Framework/Platform/Bridge/akNotificationCenter.h"

#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <set>

namespace bladetest {

/// A tools panel: on selection it makes `tool` its tab's current tool.
class ToolsPanel : public QWidget, public ToolsViewControllerDelegate {
public:
    // The 90-point height matches the space the container tests leave below a closed container.
    // The manager is held by reference and must outlive any call to the panel.
    ToolsPanel(BladeControllerManager& manager, QString tool) : mManager(manager), mTool(std::move(tool))
    {
        resize(kBladeScreenWidth, 90);
    }
    void clearCurrentTool() override { calls << QStringLiteral("clear"); }
    void setHiddenViews(const QList<QWidget*>& views) override { hidden = views; }
    QList<QWidget*> hiddenViews() const override { return hidden; }
    void selectCurrentOrDefaultTool() override
    {
        calls << QStringLiteral("select");
        // The tab is looked up at the time of the call, so the tool goes to whichever room is
        // current then. With no current room the call is still recorded, but no tool is set.
        if (TabButton* tab = mManager.tabHandlesVC()->currentTab())
            tab->setCurrentTool(mTool);
    }
    void removeNotificationObservers() override { calls << QStringLiteral("unobserve"); }

    QStringList calls;
    QList<QWidget*> hidden;

private:
    BladeControllerManager& mManager;
    QString mTool;
};

/// A blade of the given height, registered for every tool or only for `tools`.
class Blade : public QWidget, public BladeSubViewDelegate {
public:
    // The height decides how far the container rises for this blade. An empty tool set means
    // registered for every tool, not for none.
    explicit Blade(int height, std::set<QString> tools = {}) : mTools(std::move(tools))
    {
        resize(kBladeScreenWidth, height);
    }
    void bladeWasRevealed() override { calls << QStringLiteral("revealed"); }
    void bladeWasConcealed() override { calls << QStringLiteral("concealed"); }
    // Kept only for the tests to compare; the blade does not own the panel.
    void setToolsViewDelegate(QWidget* panel) override { toolsPanel = panel; }
    bool isRegisteredForTool(const QString& tool) const override { return mTools.empty() || mTools.contains(tool); }

    QStringList calls;
    QWidget* toolsPanel = nullptr;

private:
    std::set<QString> mTools;
};

// Fixture shared by the blade tests. Animations are instant from construction on, so results can
// be checked right after a call; a test that needs real slides switches them on itself.
class RoomsTest : public testing::Test {
protected:
    RoomsTest()
    {
        BladeAnimation::setAnimationsInstant(true);
        workspace.resize(kBladeScreenWidth, kBladeScreenHeight);
        // Both buttons start at the same height, 20 points in from the left and right edges: 704 +
        // 44 + 20 = 768.
        undo->setGeometry(20, 940, 44, 44);
        redo->setGeometry(704, 940, 44, 44);
        manager.setParentVC(&workspace);
        manager.setAdjustedExternalViews({undo, redo});
        workspace.show();
    }
    ~RoomsTest() override
    {
        // The notification center is shared by the whole process and the observer captures this
        // fixture, so it has to go before the fixture does. The animation setting is global too
        // and is put back to false.
        akNotificationCenter::defaultCenter().removeObserver(updates);
        BladeAnimation::setAnimationsInstant(false);
    }

    TabHandlesViewController& handles() { return *manager.tabHandlesVC(); }
    // Null while no container is in the foreground, as after the rooms are removed.
    BladeContainerViewController* container() { return manager.foregroundBladeContainerVC(); }
    /// The bottom of the closed blades' top: one tools view above the screen's bottom.
    int closedTop() { return kBladeScreenHeight - handles().toolsView()->height(); }

    // The order of these members matters: the workspace must exist before the buttons that it
    // owns, and since members are destroyed in reverse, the manager goes before the workspace.
    QWidget workspace;
    QWidget* undo = new QWidget(&workspace);
    QWidget* redo = new QWidget(&workspace);
    BladeControllerManager manager;
    int updatesPosted = 0;
    // Declared after the counter, so the counter is initialised before the observer can touch it.
    akNotificationCenter::Token updates = akNotificationCenter::defaultCenter().addObserver(
        QStringLiteral("updateProperties"), [this](const akNotification&) { ++updatesPosted; });
};

}  // namespace bladetest
