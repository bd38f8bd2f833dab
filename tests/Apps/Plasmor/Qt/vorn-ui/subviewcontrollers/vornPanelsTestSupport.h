// The room panels under test: a launched application whose property panel
// keeps the last list and whose "invokeTool" records the tools asked for,
// and the one manager over a workspace of its own.
#pragma once

#include "Apps/Plasmor/Qt/scpPropertyToolbarDelegate.h"
#include "Components/Qt/BladeController/BladeAnimation.h"
#include "Components/Qt/BladeController/BladeContainerViewController.h"
#include "Components/Qt/BladeController/BladeControllerManager.h"
#include "Components/Qt/BladeController/TabHandlesViewController.h"
#include "Framework/Platform/Bridge/akDynamicDispatch.h"
#include "Framework/Platform/Bridge/akPlatformApplication.h"
#include "Framework/Platform/Window/akAppDelegate.h"
#include "Framework/Platform/Window/akTestUserFolders.h"
#include "Framework/Support/Properties/akSupportPropertySet.h"
#include "Framework/UI/akUIApplication.h"
#include "Framework/UI/akUIInitialize.h"

#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <gtest/gtest.h>

namespace panelstest {

class PanelsDelegate : public akAppDelegate {
public:
    PanelsDelegate() : akAppDelegate(&akUI::initializeFramework) {}

protected:
    std::unique_ptr<akPropertyToolbarDelegate> createPropertyToolbarDelegate() override
    {
        return std::make_unique<scpPropertyToolbarDelegate>();
    }
};

class PanelsTest : public testing::Test {
protected:
    PanelsTest()
    {
        delegate.didFinishLaunching();
        akDynamicDispatch::registerFunction(QStringLiteral("invokeTool"), [this](const QVariantList& arguments) {
            invoked << arguments.value(0).toString();
            return QVariant();
        });
        BladeAnimation::setAnimationsInstant(true);
        workspace.resize(kBladeScreenWidth, kBladeScreenHeight);
        manager.setParentVC(&workspace);
        workspace.show();
    }
    ~PanelsTest() override
    {
        manager.removeBladesAndTabs();
        manager.tabHandlesVC()->setParent(nullptr);
        BladeAnimation::setAnimationsInstant(false);
    }

    /// Adds the room and enters it, as the workspace does at the skeleton stage.
    TabButton* enterRoom(const QString& name, const QList<QWidget*>& panels, int defaultLevel,
                         TabButton::TapBlock tap = nullptr)
    {
        manager.addTab(name, panels, QPixmap(), std::move(tap), defaultLevel);
        manager.setupBladesAndTabs();
        manager.showCompactModeForTab(name);
        return manager.tabHandlesVC()->currentTab();
    }
    /// The room overlay comes back: the room is left.
    void leaveRoom() { manager.tabHandlesVC()->expandOverlayTapped(nullptr); }

    /// The session's property of that name, for the property panel.
    static vx::Reference<akSupport::Property> sessionProperty(const char* name)
    {
        return akRequirePlatformApplication("panels test").getPropertySet()->find(name);
    }
    /// A handle of the screens' on that session property.
    static std::unique_ptr<akProperty> session(const char* name)
    {
        return std::make_unique<akProperty>(sessionProperty(name).get());
    }
    /// The engine shows a tool's property bar.
    void showProperties(std::initializer_list<const char*> names)
    {
        vx::vector<vx::Reference<akSupport::Property>> properties;
        for (const char* name : names)
            properties.push_back(sessionProperty(name));
        delegate.propertyTBDelegate()->showWithProperties(akProperty::asList(properties), QStringLiteral("Bar"));
    }

    akTestUserFolders home;
    PanelsDelegate delegate;
    QStringList invoked;
    QWidget workspace;
    BladeControllerManager& manager = BladeControllerManager::instance();
};

}  // namespace panelstest
