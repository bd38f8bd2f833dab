/*
 * Checks picking over a drawn document, where subscribers register for a pick configuration and an
 * exclusive flag, and are signalled only when the records of that key change. The fixture draws
 * one frame before each test, and Subscriber notes every signal it gets, so a test is a series of
 * hitTest() or clear() calls followed by a look at the noted calls. The other cases cover items
 * from outside the document, keys whose subscribers are gone, and picks made before services or a
 * first frame exist.
 */
#include "Framework/DataModel/gui/akDMGDocumentHitTester.h"

#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Framework/Graphics/HitFilter/akGRComposingHitFilter.h"
#include "Framework/Graphics/HitFilter/akGRLogicalNotHitFilter.h"
#include "akDMGTestSupport.h"

#include <gtest/gtest.h>

namespace {

using akDMG::DocumentHitTester;
using dmgtest::DebugLog;

/// The calls of one subscription: the owners of the records and the event.
class Subscriber {
public:
    // The owners are bare addresses, compared with the address of the object draw that emitted the
    // item that was hit.
    struct Call {
        std::vector<void*> owners;
        DocumentHitTester::EventType type;
    };

    Subscriber(DocumentHitTester& hitTester, const akGR::HitTestConfig& config, bool exclusive)
    {
        // The callback holds this object's address, so a Subscriber must stay where it was built
        // for as long as it is connected.
        hitTester.sigHitsChanged(config, exclusive)
            .addCallback(new vxRTB::Function2ArgsMember<const DocumentHitTester::Records&, DocumentHitTester::EventType,
                                                        Subscriber>(this, &Subscriber::onHits),
                         client);
    }

    std::vector<Call> calls;
    // Ends the subscription when the Subscriber is destroyed, which the test of the dropped key
    // depends on.
    vxRTB::SignalClient client;

private:
    void onHits(const DocumentHitTester::Records& records, DocumentHitTester::EventType type)
    {
        Call call{{}, type};
        for (const akGR::HitRecord& record : records)
            call.owners.push_back(record.mOwner);
        calls.push_back(call);
    }
};

/// Picks through a window of 9 × 9 pixels (a pixel is 1/64 unit).
class HitTesting : public dmgtest::DocumentViewTest {
protected:
    void SetUp() override
    {
        dmgtest::DocumentViewTest::SetUp();
        // A fatal failure or a skip in the base SetUp() only returns from that function, so it has
        // to be asked for here before the view is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        // A radius of 4 gives 2 * 4 + 1 = 9 pixels a side and a reach of 4/64 = 0.0625 units from
        // the picked point.
        config.mRadius = 4;
        setUpView();
        frame();
        meshDraw = documentDraw->getDraw(mesh->owner());
    }
    void TearDown() override
    {
        // TearDown() also runs after a SetUp() that stopped early, when there may be no draw
        // system. The foreign items go by the address of a member, so they are deleted while the
        // fixture still exists.
        if (drawSystem)
            drawSystem->deleteDrawData(&foreign);
        dmgtest::DocumentViewTest::TearDown();
    }
    /// A square of another client over x from -0.25 to 0.25 and y from -0.1
    /// to 0.1, in front of the document's.
    void emitForeignSquare()
    {
        akGR::DrawContext context(drawSystem.get(), drawSystem->allocateID());
        // The address of a plain int serves as the client, so the item's owner is no draw of the
        // document.
        akGR::Draw draw(context, &foreign, false);
        draw.setType(0);
        draw.setDepthInteraction(akGR::kDepthTested);
        draw.translate(0, 0, 1);
        draw.setMesh(grtest::square(-0.25, -0.1, 0.25, 0.1));
        draw.emit();
    }

    akGR::HitTestConfig config;
    akDMG::ObjectDraw* meshDraw = nullptr;
    int foreign = 0;
};

TEST_F(HitTesting, SignalsASubscriberOnlyWhenItsRecordsChange)
{
    Subscriber subscriber(*hitTester, config, false);
    hitTester->hitTest(viewPoint(-0.5, 0), DocumentHitTester::Motion);
    ASSERT_EQ(subscriber.calls.size(), 1u);
    EXPECT_EQ(subscriber.calls[0].owners, (std::vector<void*>{meshDraw}));
    EXPECT_EQ(subscriber.calls[0].type, DocumentHitTester::Motion);
    {
        DebugLog log(akSupport::kDebugSelection);
        // Another point on the same mesh gives the same records, so the Drag event reaches nobody
        // and the next noted call is the Release.
        hitTester->hitTest(viewPoint(-0.6, 0.1), DocumentHitTester::Drag);
        EXPECT_TRUE(log.has("Same hit records, (1 records)"));
    }
    EXPECT_EQ(subscriber.calls.size(), 1u);
    // This point lies off the mesh. Going from one record to none is a change too, and is
    // signalled with an empty list.
    hitTester->hitTest(viewPoint(0.5, 0.9), DocumentHitTester::Release);
    ASSERT_EQ(subscriber.calls.size(), 2u);
    EXPECT_TRUE(subscriber.calls[1].owners.empty());
    EXPECT_EQ(subscriber.calls[1].type, DocumentHitTester::Release);
}

TEST_F(HitTesting, ANonDocumentItemIsLeftOutOfAPickAndEmptiesAnExclusiveOne)
{
    // The square's left edge is at x = -0.25. A pick at -0.28 reaches to -0.2175 and so touches
    // the square, while one at -0.7 ends at -0.6375 and meets only the mesh.
    emitForeignSquare();
    Subscriber shared(*hitTester, config, false);
    Subscriber exclusive(*hitTester, config, true);
    // Both the mesh and the foreign square show around the point.
    hitTester->hitTest(viewPoint(-0.28, 0), DocumentHitTester::Motion);
    ASSERT_EQ(shared.calls.size(), 1u);
    EXPECT_EQ(shared.calls[0].owners, (std::vector<void*>{meshDraw}));
    // The foreign item empties the exclusive pick, and as that key had no records before, nothing
    // changed and no signal is sent.
    EXPECT_TRUE(exclusive.calls.empty());

    // Only document items: the exclusive pick counts.
    hitTester->hitTest(viewPoint(-0.7, 0), DocumentHitTester::Motion);
    ASSERT_EQ(exclusive.calls.size(), 1u);
    EXPECT_EQ(exclusive.calls[0].owners, (std::vector<void*>{meshDraw}));
}

TEST_F(HitTesting, AKeyLeftWithoutSubscribersIsDroppedAtTheNextPick)
{
    auto subscriber = std::make_unique<Subscriber>(*hitTester, config, false);
    hitTester->hitTest(viewPoint(-0.5, 0), DocumentHitTester::Motion);
    subscriber.reset();
    {
        DebugLog log(akSupport::kDebugSelection);
        hitTester->hitTest(viewPoint(-0.5, 0), DocumentHitTester::Motion);
        EXPECT_TRUE(log.has("Document hit test records cleared - no clients."));
    }
    // A new subscriber of the same configuration starts from no records.
    Subscriber again(*hitTester, config, false);
    hitTester->hitTest(viewPoint(-0.5, 0), DocumentHitTester::Motion);
    // Had the old records survived, this equal pick would have counted as unchanged and the new
    // subscriber would have heard nothing.
    EXPECT_EQ(again.calls.size(), 1u);
}

TEST_F(HitTesting, ClearSignalsOnlyTheKeysThatHadRecords)
{
    Subscriber withHits(*hitTester, config, false);
    akGR::HitTestConfig other = config;
    // The different filter makes a second key, and negating it keeps the mesh out of that key's
    // records.
    other.mCandidateFilter = new akGR::LogicalNotHitFilter(new akGR::ComposingHitFilter);
    Subscriber withNone(*hitTester, other, false);
    hitTester->hitTest(viewPoint(-0.5, 0), DocumentHitTester::Motion);
    hitTester->clear();
    ASSERT_EQ(withHits.calls.size(), 2u);
    EXPECT_TRUE(withHits.calls[1].owners.empty());
    EXPECT_EQ(withHits.calls[1].type, DocumentHitTester::Cleared);
    EXPECT_TRUE(withNone.calls.empty());
    // The first clear() already emptied the records, so a second one has no change to signal.
    hitTester->clear();
    EXPECT_EQ(withHits.calls.size(), 2u);
}

class HitTestingUndrawn : public dmgtest::DocumentViewTest {};

TEST_F(HitTestingUndrawn, PicksNothingBeforeTheFirstDrawOrWithoutItsServices)
{
    // This tester stands apart from the fixture's own and starts with no view set up. It is
    // declared before its subscribers, so it outlives them.
    akDMG::DocumentHitTester alone;
    akGR::HitTestConfig config;
    Subscriber early(alone, config, false);
    {
        DebugLog log(akSupport::kDebugSelection);
        alone.hitTest(viewPoint(-0.5, 0), DocumentHitTester::Motion);
        EXPECT_TRUE(log.has("Nothing picked: no document draw in the call information."));
    }
    setUpView();
    Subscriber subscriber(alone, config, false);
    // The services are present now, but no frame has been drawn, so there is still nothing to
    // pick.
    alone.hitTest(viewPoint(-0.5, 0), DocumentHitTester::Motion);
    EXPECT_TRUE(subscriber.calls.empty());
    frame();
    alone.hitTest(viewPoint(-0.5, 0), DocumentHitTester::Motion);
    EXPECT_EQ(subscriber.calls.size(), 1u);
    // Both subscribers share one key, so the first successful pick signals both; the two picks
    // before it signalled neither.
    EXPECT_EQ(early.calls.size(), 1u);
}

}  // namespace
