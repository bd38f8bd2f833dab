/*
 * Checks the filters that decide which draw items a hit test leaves out; true means the item is
 * refused. Items are made from a scene with a chosen identifier and label, then passed straight to
 * property, negating and composing filters. A counting filter makes visible which members of a
 * composition were asked.
 */
#include "Framework/Graphics/HitFilter/akGRComposingHitFilter.h"
#include "Framework/Graphics/HitFilter/akGRDrawItemPropertyHitFilter.h"
#include "Framework/Graphics/HitFilter/akGRLogicalNotHitFilter.h"
#include "akGRTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace akGR;

/// Counts its calls; leaves out the items of one label.
class LabelFilter : public HitFilter {
public:
    explicit LabelFilter(int label) : mLabel(label) {}
    bool filter(const DrawItem& item) const override
    {
        ++calls;
        return item.mLabel == mLabel;
    }
    // Mutable because filter() is const; the count shows whether a composition reached this
    // member.
    mutable int calls = 0;

private:
    int mLabel;
};

class HitFilters : public grtest::GraphicsTest {
protected:
    /// An unfiled item of the identifier and label.
    vx::Reference<DrawItem> item(int drawID, int label)
    {
        // Made on first use and then shared, so all of a test's items come from one scene.
        if (!scene)
            scene = new SimpleScene(&device(), true);
        vx::Reference<DrawItem> made = scene->createDrawItem(drawID, this);
        made->mLabel = label;
        return made;
    }
    void TearDown() override
    {
        // The scene was built on the fixture's device, so it is released before the base class
        // tears down.
        scene = nullptr;
        grtest::GraphicsTest::TearDown();
    }

    vx::Reference<SimpleScene> scene;
};

TEST_F(HitFilters, PropertyFiltersKeepTheItemsOfTheirIdentifier)
{
    vx::Reference<DrawItem> three = item(3, 0), four = item(4, 0);
    // With no identifier set, the filter refuses nothing.
    DrawItemPropertyHitFilter any;
    EXPECT_FALSE(any(*three));
    EXPECT_FALSE(any(*four));
    DrawItemPropertyHitFilter onlyThree;
    onlyThree.setID(3);
    EXPECT_FALSE(onlyThree(*three));
    EXPECT_TRUE(onlyThree(*four));
    // Everything the manipulators (identifier 3 here) did not emit.
    vx::Reference<DrawItemPropertyHitFilter> manipulators(new DrawItemPropertyHitFilter);
    manipulators->setID(3);
    LogicalNotHitFilter notThree(manipulators);
    EXPECT_TRUE(notThree(*three));
    EXPECT_FALSE(notThree(*four));
}

TEST_F(HitFilters, AComposingFilterKeepsWhatEveryMemberKeepsAndStopsAtTheFirstRefusal)
{
    vx::Reference<DrawItem> one = item(1, 1), two = item(1, 2), three = item(1, 3);
    vx::Reference<ComposingHitFilter> all(new ComposingHitFilter);
    EXPECT_FALSE((*all)(*one)) << "empty keeps everything";
    EXPECT_TRUE(LogicalNotHitFilter(all)(*one)) << "its negation keeps nothing";

    vx::Reference<LabelFilter> noOne(new LabelFilter(1)), noTwo(new LabelFilter(2));
    // A null member is ignored, on adding as on removing. The order of the next two matters: noOne
    // refuses first, so noTwo is not asked.
    all->add(nullptr);
    all->add(noOne);
    all->add(noTwo);
    EXPECT_TRUE((*all)(*one));
    EXPECT_EQ(noTwo->calls, 0) << "stopped at the first refusal";
    EXPECT_TRUE((*all)(*two));
    EXPECT_FALSE((*all)(*three));

    // Added twice, removed once: still a member.
    all->add(noOne);
    // Each removal undoes one addition, so noOne still refuses until the second.
    all->remove(noOne);
    EXPECT_TRUE((*all)(*one));
    all->remove(noOne);
    EXPECT_FALSE((*all)(*one));
    // Removing a filter that is no longer a member changes nothing; noTwo still refuses its label.
    all->remove(noOne);
    all->remove(nullptr);
    EXPECT_TRUE((*all)(*two));
}

}  // namespace
