/*
 * Keeps a document's list of overlays in step with their transactional life and draws them. An
 * overlay enters the list on construction and leaves it when it is destroyed in a transaction, and
 * both changes are recorded in the same user-interface transaction manager that holds the
 * overlays. Drawing puts whatever the list holds under one draw identifier, taken at construction
 * and given back in destroy.
 */
#include "Framework/UI/akUIFeedback.h"

#include "Framework/Graphics/akGRDraw.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Transaction/IO/akTXNSerializer.h"
#include "Framework/UI/akUIInterfaceTxnManager.h"

#include <cassert>

namespace akUI {

Feedback::Feedback() : akTXN::RefCountedObject(&interfaceTxnManager()), mDrawList(akSupport::ci().get<FeedbackDraw>())
{
    assert(mDrawList && "a feedback overlay made without its document's list");
    mDrawList->add(this);
}

void Feedback::onTxnDestroyed()
{
    // Without recording, the last reference to an overlay destroyed earlier
    // destroys it once more; by then it has left the list, which may be gone.
    bool listed = isTxnExtant();
    akTXN::RefCountedObject::onTxnDestroyed();
    if (listed)
        mDrawList->remove(this);
}

FeedbackDraw::FeedbackDraw() : akTXN::Object(&interfaceTxnManager()), mDrawID(akGR::currentDrawSystem()->allocateID())
{
}

void FeedbackDraw::onTransact(akTXN::Serializer& s)
{
    s.doStart(this, nullptr);
    akTXN::Object::onTransact(s);
    s.member(mFeedbacks);
    s.doEnd(this);
}

void FeedbackDraw::add(Feedback* feedback)
{
    // Recorded before the insert, so that rolling the transaction back restores the set without
    // this overlay.
    transact();
    mFeedbacks.insert(feedback);
}

void FeedbackDraw::remove(Feedback* feedback)
{
    transact();
    mFeedbacks.erase(feedback);
}

void FeedbackDraw::draw()
{
    akGR::DrawContext context(akGR::currentDrawSystem(), mDrawID);
    akGR::Draw draw(context, this, true);
    for (Feedback* feedback : mFeedbacks)
        feedback->onDraw(draw);
}

void FeedbackDraw::destroy()
{
    // -1 marks an identifier already given back, so it is not freed a second time.
    if (mDrawID != -1) {
        akGR::currentDrawSystem()->freeID(mDrawID);
        mDrawID = -1;
    }
    txnDestroy();
}

}  // namespace akUI
