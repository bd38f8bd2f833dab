/*
 * Checks the screen's property handle over an engine property: which writes are stored, what its
 * action is told and which context modes are opened. The fixture binds one handle to a fresh
 * engine property, collects the kinds told and clears them after binding, so each test sees just
 * its own writes. Later tests add further handles on the same engine property, changes made
 * directly in the engine, and the properties of the current tool.
 */
#include "Framework/Platform/Bridge/akProperty.h"

#include "Framework/PList/akPLSTArray.h"
#include "Framework/Support/Properties/akSupportPropertyAccess.h"
#include "akBridgeTestSupport.h"

#include <QColor>

#include <string>

namespace {

using akSupport::Context;

/// A screen's property over a fresh engine property, with the kinds its
/// action was told, in order.
class PropertyTest : public testing::Test {
protected:
    PropertyTest()
    {
        host.app->modes.clear();
        screen.setAction([this](akProperty& property, int kind) {
            // The action must be handed the very handle it was set on.
            EXPECT_EQ(&property, &screen);
            told.push_back(kind);
        });
    }

    /// An engine property of the value, and the screen's property bound to it.
    void bind(const char* name, akPLST::ConstItemRef value)
    {
        engine = akSupport::Property::createUnTxd(name);
        engine->set(value);
        screen.setPty(engine.get());
        // Both records are emptied last, so nothing that storing the value or binding the handle
        // caused counts as told by the test.
        told.clear();
        host.app->modes.clear();
    }
    void bindBounded(double value, double minimum, double maximum)
    {
        // Bound with a null item first; the set that follows stores the value together with its
        // range.
        bind("ak.tools.PaintBrush.size", akPLST::ConstItemRef());
        akSupport::set<akSupport::BoundedDouble>(engine, akSupport::BoundedDouble(value, minimum, maximum),
                                                 akSupport::ModComplete);
        told.clear();
    }

    bridgetest::BridgeHost host;
    vx::Reference<akSupport::Property> engine;
    akProperty screen{nullptr};
    std::vector<int> told;
};

TEST_F(PropertyTest, EqualValuesStoreAndTellNothingButColoursAlwaysDo)
{
    bind("ak.sculpt.strength", new akPLST::Double(0.5));
    EXPECT_TRUE(screen.setDouble(0.5));
    // An equal value still answers true, but neither the action nor a context shows a write.
    EXPECT_TRUE(told.empty());
    EXPECT_TRUE(host.app->modes.empty()) << "no context either";
    EXPECT_TRUE(screen.setDouble(0.75));
    EXPECT_EQ(told, (std::vector<int>{0, 1, 2})) << "a complete change is told three times";
    EXPECT_EQ(host.app->modes, (std::vector<Context::Mode>{Context::Momentary}));

    bind("ak.sculpt.name", new akPLST::String("Grüße"));
    EXPECT_EQ(screen.stringValue(), QString::fromUtf8("Grüße"));
    EXPECT_TRUE(screen.setString(QString::fromUtf8("Grüße")));
    EXPECT_TRUE(told.empty());
    EXPECT_TRUE(screen.setString(QString::fromUtf8("東京")));
    EXPECT_EQ(screen.stringValue(), QString::fromUtf8("東京"));
    EXPECT_EQ(told.size(), 3u);

    bind("ak.sculpt.symmetry", new akPLST::Bool(true));
    EXPECT_TRUE(screen.setBool(true));
    EXPECT_TRUE(told.empty());
    EXPECT_TRUE(screen.setBool(false));
    EXPECT_FALSE(screen.boolValue());

    bind("ak.tools.PaintBrush.color", akPLST::ConstItemRef());
    EXPECT_TRUE(screen.setColor(QColor(255, 0, 0)));
    // The first write of the colour is dropped from the record, so the three kinds below come from
    // writing the equal colour again.
    told.clear();
    EXPECT_TRUE(screen.setColor(QColor(255, 0, 0)));
    EXPECT_EQ(told, (std::vector<int>{0, 1, 2})) << "the same colour is stored again";
    EXPECT_EQ(screen.colorValue(), QColor(255, 0, 0));
}

TEST_F(PropertyTest, InteractiveWritesComeInThreePhases)
{
    bind("ak.sculpt.strength", new akPLST::Double(0.5));
    struct Case {
        int kind;
        Context::Mode mode;
        int told;
    };
    // Kinds 0, 1 and 2 are start, perform and end. The unknown kind 7 is treated as a start and
    // told as 0.
    for (const Case& c : {Case{0, Context::InteractionStart, 0}, Case{1, Context::InteractionPerform, 1},
                          Case{2, Context::InteractionEnd, 2}, Case{7, Context::InteractionStart, 0}}) {
        SCOPED_TRACE(c.kind);
        told.clear();
        host.app->modes.clear();
        EXPECT_TRUE(screen.setDouble(0.5, c.kind)) << "steps store even an equal value";
        EXPECT_EQ(told, std::vector<int>{c.told});
        ASSERT_FALSE(host.app->modes.empty());
        // Only the first mode is compared, as a write may open further contexts.
        EXPECT_EQ(host.app->modes.front(), c.mode);
    }
}

TEST_F(PropertyTest, BoundedNumbersKeepTheirRangeAndFractionsSpanIt)
{
    bindBounded(0.5, 0.0, 2.0);
    EXPECT_TRUE(screen.setDouble(3.0));
    EXPECT_EQ(screen.doubleValue(), 3.0) << "not clamped";
    EXPECT_EQ(screen.doubleValueMin(), 0.0);
    EXPECT_EQ(screen.doubleValueMax(), 2.0);

    // A fraction f stands for minimum + f * (maximum - minimum). With the range 0 to 2, 0.5 gives
    // 1, and fractions outside 0 to 1 run past the ends: 1.5 gives 3 and -0.5 gives -1.
    const std::vector<std::pair<double, double>> fractions = {{0, 0}, {1, 2}, {0.5, 1}, {1.5, 3}, {-0.5, -1}};
    for (const auto& [fraction, value] : fractions) {
        EXPECT_EQ(screen.doubleValueFromFraction(fraction), value);
        screen.setDoubleFromFraction(fraction);
        EXPECT_EQ(screen.doubleValue(), value) << fraction;
    }
    // The loop's last write left -1, and (-1 - 0) / (2 - 0) is -0.5.
    EXPECT_EQ(screen.doubleValueFraction(), -0.5);
    told.clear();
    host.app->modes.clear();
    // 0.75 of the range 0 to 2 is 1.5; the 1 makes it a perform step, told once.
    EXPECT_TRUE(screen.setDoubleFromFraction(0.75, 1));
    EXPECT_EQ(screen.doubleValue(), 1.5);
    EXPECT_EQ(told, std::vector<int>{1});

    // The whole triple is stored, so the range changes from 0 to 2 into 1 to 8.
    EXPECT_TRUE(screen.setBoundedDouble(akBoundedDouble{4, 1, 8}));
    const akBoundedDouble stored = screen.boundedDoubleValue();
    EXPECT_EQ((std::vector<double>{stored.value, stored.minValue, stored.maxValue}), (std::vector<double>{4, 1, 8}));

    // A default one has its minimum above its maximum: value 0, minimum 1, maximum 0.
    const akBoundedDouble fresh;
    EXPECT_EQ((std::vector<double>{fresh.value, fresh.minValue, fresh.maxValue}), (std::vector<double>{0, 1, 0}));
}

TEST_F(PropertyTest, EnumerationsKeepTheBoundsOfABoundedInt)
{
    bind("ak.tools.SculptRender.rig", new akPLST::Double(2));
    // The stored Double 2 counts as equal to the enumeration value 2, so nothing is told.
    EXPECT_TRUE(screen.setEnum(2));
    EXPECT_TRUE(told.empty());
    EXPECT_TRUE(screen.setEnum(4));
    EXPECT_EQ(screen.enumValue(), 4);

    bindBounded(1, 0, 5);
    EXPECT_TRUE(screen.setEnum(3));
    EXPECT_EQ(screen.enumValue(), 3);
    // The write replaced the value inside the array and did not turn the property into a plain
    // number.
    const auto& array = static_cast<const akPLST::Array&>(*engine->get());
    EXPECT_EQ(array.size(), 3) << "value, minimum and maximum";
}

TEST_F(PropertyTest, NamesAndEveryHandleOnTheValueIsTold)
{
    bind("ak.tools.PaintBrush.size", new akPLST::Double(1));
    EXPECT_EQ(screen.name(), "ak.tools.PaintBrush.size");
    EXPECT_EQ(screen.basename(), "size");
    akProperty plain(akSupport::Property::createUnTxd("plain").get());
    // A name without dots is its own basename.
    EXPECT_EQ(plain.basename(), "plain");

    vx::vector<vx::Reference<akSupport::Property>> list;
    list.push_back(engine);
    const akProperty::List first = akProperty::asList(list);
    const akProperty::List second = akProperty::asList(list);
    ASSERT_EQ(first.size(), 1u);
    // Each call of asList makes new handles, yet both are bound to the same engine property.
    EXPECT_NE(first[0].get(), second[0].get());
    int secondTold = 0;
    second[0]->setAction([&](akProperty&, int) { ++secondTold; });
    EXPECT_TRUE(first[0]->setDouble(2));
    // One complete change reaches the other handle as kinds 0, 1 and 2, so it counts three.
    EXPECT_EQ(secondTold, 3);
    EXPECT_EQ(told.size(), 3u) << "and the screen's own";

    // A change made elsewhere in the engine reaches the screen too.
    told.clear();
    akSupport::set<double>(engine, 5.0, akSupport::ModPerform);
    EXPECT_EQ(told, std::vector<int>{1});

    // Bound to nothing, the screen no longer hears the engine property, which itself lives on.
    screen.setPty(nullptr);
    told.clear();
    akSupport::set(engine, 6.0);
    EXPECT_TRUE(told.empty()) << "unbound";
}

TEST_F(PropertyTest, TheCurrentToolsProperties)
{
    // No tool has been invoked yet, which gives an empty map and not an error.
    EXPECT_TRUE(akProperty::getCurrentProperties().empty());
    {
        // The context ends with the block, so the tool's properties are asked for outside it.
        akSupport::Context call(host.app.get(), Context::Momentary);
        host.document()->invokeNamedTool("BridgeTool");
    }
    const akProperty::Map current = akProperty::getCurrentProperties();
    ASSERT_EQ(current.size(), 1u);
    const akProperty& size = *current.at("ak.tools.BridgeTool.size");
    EXPECT_EQ(size.doubleValue(), 0.25);
}

}  // namespace
