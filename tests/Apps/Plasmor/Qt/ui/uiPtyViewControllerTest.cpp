/*
 * Checks how a panel binds its controls to the properties last handed to the application's
 * toolbar. The test puts a list into the toolbar delegate, and the panel reads it when
 * updateProperties() is called or the notification of that name is posted. Each property goes to
 * the control mapped to its base name, the part after the last dot, and the control's delegate is
 * then asked to render it. The application must have launched before a list can be handed over.
 */
#include "Apps/Plasmor/Qt/ui/uiPtyViewController.h"

#include "Apps/Plasmor/Qt/ui/uiPropertyList.h"
#include "Apps/Plasmor/Qt/ui/uiViewPty.h"
#include "Framework/Platform/Window/akAppDelegate.h"
#include "Framework/Platform/Window/akTestUserFolders.h"
#include "Framework/Support/Properties/akSupportProperty.h"
#include "Framework/UI/akUIInitialize.h"

#include <gtest/gtest.h>

namespace {

// The application's property panel: keeps the last list.
class BindingToolbar : public akPropertyToolbarDelegate, public uiPropertyList {
public:
    // Only stores the list; no control changes until the panel updates.
    void showWithProperties(const akProperty::List& properties, const QString&) override { mProps = properties; }
    bool isActive() const override { return true; }
    void resume() override {}
    void remove() override {}
    const akProperty::List& props() const override { return mProps; }

private:
    akProperty::List mProps;
};

class BindingDelegate : public akAppDelegate {
public:
    BindingDelegate() : akAppDelegate(&akUI::initializeFramework) {}

protected:
    std::unique_ptr<akPropertyToolbarDelegate> createPropertyToolbarDelegate() override
    {
        return std::make_unique<BindingToolbar>();
    }
};

// A control that renders what it is bound to, or a panel rendering for it.
class BindingRenderer : public QWidget, public uiPtyRenderer {
public:
    // Records each call, so tests can count the renderings as well as see the last one.
    void setControlFromProperty(const std::shared_ptr<akProperty>& property) override { rendered.push_back(property); }
    std::vector<std::shared_ptr<akProperty>> rendered;
};

class PtyBindingTest : public testing::Test {
protected:
    PtyBindingTest()
    {
        // Must come before handOver(), which uses the toolbar delegate of the launched
        // application.
        delegate.didFinishLaunching();
        panel.setPropertyMap({{QStringLiteral("size"), &size},
                              {QStringLiteral("strength"), &strength},
                              {QStringLiteral("colour"), &colour}});
        // Covers the three cases: size renders itself, strength is rendered by the panel, and
        // colour has no delegate.
        uiViewPty::setPtyDelegate(&size, &size);
        uiViewPty::setPtyDelegate(&strength, &panel);
    }
    void handOver(std::initializer_list<const char*> keys)
    {
        akUI::PropertyBar::Properties properties;
        for (const char* key : keys)
            properties.push_back(akSupport::Property::createUnTxd(key));
        delegate.propertyTBDelegate()->showWithProperties(akProperty::asList(properties), QStringLiteral("Bar"));
    }
    static QString boundName(const QWidget& control)
    {
        const std::shared_ptr<akProperty> property = uiViewPty::pty(&control);
        // A control without a property gives a null name, not a crash.
        return property ? property->name() : QString();
    }

    // Declared before the delegate, so it exists before the application launches and until the
    // delegate is gone.
    akTestUserFolders home;
    BindingDelegate delegate;
    class : public uiPtyViewController, public uiPtyRenderer {
    public:
        void setControlFromProperty(const std::shared_ptr<akProperty>& property) override
        {
            rendered.push_back(property);
        }
        std::vector<std::shared_ptr<akProperty>> rendered;
    } panel;
    BindingRenderer size;
    QWidget strength;
    QWidget colour;
};

TEST_F(PtyBindingTest, ControlsTakeThePropertyOfTheirBaseNameRenderedByTheirDelegate)
{
    panel.updateProperties();
    EXPECT_EQ(uiViewPty::pty(&size), nullptr) << "nothing handed over yet";

    // Two keys share the base name "size", and none matches "colour", which therefore stays
    // unbound.
    handOver({"ak.tools.SculptBrush.size", "strength", "ak.tools.PaintBrush.size"});
    panel.updateProperties();
    EXPECT_EQ(boundName(size), QStringLiteral("ak.tools.PaintBrush.size")) << "the later of two wins";
    EXPECT_EQ(boundName(strength), QStringLiteral("strength")) << "a key without a dot is its own base name";
    EXPECT_EQ(uiViewPty::pty(&colour), nullptr);
    // Both "size" properties were applied in list order, one rendering each; the earlier update,
    // with no list, rendered nothing.
    ASSERT_EQ(size.rendered.size(), 2u) << "the control renders itself";
    ASSERT_EQ(panel.rendered.size(), 1u) << "the panel renders for its control";
    EXPECT_EQ(panel.rendered[0], uiViewPty::pty(&strength));

    // Without a delegate a control stores its property but shows nothing.
    uiViewPty::setPty(&colour, uiViewPty::pty(&strength));
    EXPECT_EQ(boundName(colour), QStringLiteral("strength"));

    // An empty list changes no control.
    handOver({});
    panel.updateProperties();
    EXPECT_EQ(boundName(size), QStringLiteral("ak.tools.PaintBrush.size"));
}

TEST_F(PtyBindingTest, TheNotificationBindsOnlyWhileRegistered)
{
    handOver({"ak.tools.SculptBrush.size"});
    panel.registerForPropertyUpdates();
    // The expectation follows with no event loop between, so the panel must bind before post()
    // returns.
    akNotificationCenter::defaultCenter().post(QStringLiteral("updateProperties"));
    EXPECT_EQ(boundName(size), QStringLiteral("ak.tools.SculptBrush.size"));

    // This toolbar's remove() is empty, so the stored list changes only with the next hand-over.
    delegate.propertyTBDelegate()->remove();
    // A different list is waiting, so a panel still listening would show PaintBrush after the
    // post.
    handOver({"ak.tools.PaintBrush.size"});
    panel.unregisterForPropertyUpdates();
    akNotificationCenter::defaultCenter().post(QStringLiteral("updateProperties"));
    // Unregistering stops further updates but keeps the property already bound.
    EXPECT_EQ(boundName(size), QStringLiteral("ak.tools.SculptBrush.size"));
}

}  // namespace
