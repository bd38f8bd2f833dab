// Tap selection through the dispatcher on the document view's objects: the
// mesh square over x from -1 to 0 and the skeleton's stand-in over 0 to 1.
#include "Framework/Manipulators/common/akMNPSelectionManip.h"

#include <gtest/gtest.h>

#include "Framework/Manipulators/skeleton/akMNPSkelTestSupport.h"

namespace {

using akEV::InteractionType;

class MNPSelection : public skeltest::DocumentManipTest {
protected:
    akMNP::SelectionManip* manip()
    {
        vx::Reference<akMNP::SelectionManip> made = new akMNP::SelectionManip;
        keep.push_back(made.get());
        made->sigSelectionChanged.addCallback(
            new vxRTB::FunctionVoidMember<MNPSelection>(this, &MNPSelection::onChanged), client);
        return made.get();
    }
    void onChanged() { ++changes; }
    /// Taps the point of the plane z = 0 after a frame.
    void tapAt(double x, double y, int taps = 1)
    {
        frame();
        tap(pixelOf(vxLinear::Point(x, y, 0)), taps);
    }
    std::size_t selected() const { return selection->items().size(); }

    int changes = 0;
};

TEST_F(MNPSelection, TapsToggleWhatTheyHitAndATapOnNothingClearsTheSelection)
{
    manip();
    tapAt(-0.5, 0);
    EXPECT_EQ(selected(), 1u);
    tapAt(0.5, 0);
    EXPECT_EQ(selected(), 2u);
    tapAt(-0.5, 0, 2);  // a double tap toggles too
    EXPECT_EQ(selected(), 1u);
    tapAt(-0.5, 0, 3);  // a triple tap does not
    EXPECT_EQ(selected(), 1u);
    EXPECT_EQ(changes, 3);
    tapAt(0.5, 0.9);
    EXPECT_EQ(selected(), 0u);
    EXPECT_EQ(changes, 4);
    tapAt(0.5, 0.9);  // nothing to clear: no signal
    EXPECT_EQ(changes, 4);
}

TEST_F(MNPSelection, ThePolicyDecidesWhatIsClaimed)
{
    akMNP::SelectionManip* m = manip();
    frame();
    const akEV::Point empty = pixelOf(vxLinear::Point(0.5, 0.9, 0));
    const auto press = akEVTest::mouse(akEV::EventType::MouseButtonPress, empty.x, empty.y);
    EXPECT_TRUE(manager->wantInteraction(InteractionType::ClicKMouse, *press));
    EXPECT_FALSE(manager->wantInteraction(InteractionType::DragMouse, *press));
    m->setInteractionPolicy(akMNP::SelectionManip::Never);
    EXPECT_FALSE(manager->wantInteraction(InteractionType::ClicKMouse, *press));
    m->setInteractionPolicy(akMNP::SelectionManip::WhenCandidates);
    EXPECT_FALSE(manager->wantInteraction(InteractionType::ClicKMouse, *press));
}

}  // namespace
