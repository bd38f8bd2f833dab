// The steps of a user's path through the real window that the path tests
// share: the workspace with its rooms, the browser and the card, the
// visible panel of a type, a room's tab, waiting, the bake.
#pragma once

#include "Apps/Plasmor/Qt/scpShellTestSupport.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornComponentStyleManager.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornDashboardViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornDetailsViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/CreateToolsViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornWorkspaceRooms.h"
#include "Components/Qt/BladeController/BladeControllerManager.h"
#include "Components/Qt/BladeController/TabButton.h"
#include "Components/Qt/BladeController/TabHandlesViewController.h"
#include "Components/Qt/OverlayView/AlertOverlay.h"
#include "Components/Qt/Utilities/uiComponentStyle.h"

#include <QAbstractButton>
#include <QTest>

namespace shelltest {

class WindowPathSteps : public ShellTest {
protected:
    void SetUp() override
    {
        VornComponentStyleManager::install();
        scpWorkspaceRooms::install(&rooms);
        scpMainViewController::setDashboardMaker(
            [](scpMainViewController& presenter) { return new VornDashboardViewController(presenter); });
        scpMainViewController::setProjectCardMaker(
            [](scpMainViewController& presenter) { return new VornDetailsViewController(presenter); });
        ShellTest::SetUp();
    }
    void TearDown() override
    {
        // The tab handles outlive the workspace in the one manager.
        rooms.removeBladesAndTabs();
        BladeControllerManager::instance().tabHandlesVC()->setParent(nullptr);
        ShellTest::TearDown();
        scpWorkspaceRooms::install(nullptr);
        scpMainViewController::setDashboardMaker({});
        scpMainViewController::setProjectCardMaker({});
        uiComponentStyle::install(nullptr, nullptr);
    }

    scpMainViewController& workspace() const { return *delegate->mainVC(); }
    /// The visible panel of that type. The panels declare no meta-objects
    /// of their own: a typed look-up would take any widget.
    template <class Panel>
    Panel* panel() const
    {
        for (QWidget* widget : workspace().findChildren<QWidget*>())
            if (auto* found = dynamic_cast<Panel*>(widget); found && found->isVisible())
                return found;
        return nullptr;
    }
    bool waitFor(const std::function<bool()>& done, int ms = 10000) const
    {
        return bridgetest::processEventsUntil(done, ms);
    }
    /// The message overlay's last words once it has gone.
    QString overlaysLastWords(int ms = 180000) const
    {
        QString last;
        waitFor(
            [&] {
                if (AlertOverlay* overlay = delegate->alertOverlay())
                    last = overlay->message();
                return !delegate->alertOverlay();
            },
            ms);
        return last;
    }
    void pressButton(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    TabButton* tab(const char* id) const
    {
        for (TabButton* tab : BladeControllerManager::instance().tabHandlesVC()->tabs())
            if (tab->tabId() == QLatin1String(id))
                return tab;
        return nullptr;
    }
    void bake()
    {
        CreateToolsViewController* create = panel<CreateToolsViewController>();
        ASSERT_TRUE(create);
        pressButton(create->bakeButton());
    }

    vornWorkspaceRooms rooms;
};

}  // namespace shelltest
