// akUI::Feedback and akUI::FeedbackDraw, transient overlays drawn with the
// scene and the document's list of them.
#pragma once

#include "Components/Base/Root/vxSTL/vxSet.h"
#include "Framework/Transaction/akTXNRefCountedObject.h"

namespace akGR {
class Draw;
}

namespace akUI {

class FeedbackDraw;

/// Base of an overlay such as a ground-plane shadow: it is drawn with the
/// document from its construction until it is destroyed transactionally.
/// Made in the user-interface transaction manager (interfaceTxnManager) of
/// a document whose call information holds its FeedbackDraw. Main thread
/// only.
class Feedback : public akTXN::RefCountedObject {
public:
    /// Adds itself to the document's list.
    Feedback();

    void onTxnDestroyed() override;
    /// Emits the overlay's items; called at every draw-data update.
    virtual void onDraw(akGR::Draw& draw) = 0;

private:
    FeedbackDraw* mDrawList;
};

/// One per document, published as a service of its call information. The
/// list does not keep its overlays alive; it draws them as one owner whose
/// items are replaced at every update.
class FeedbackDraw : public akTXN::Object {
public:
    /// In the user-interface transaction manager; takes a draw identifier
    /// from the current draw system.
    FeedbackDraw();

    void onTransact(akTXN::Serializer& s) override;

    /// Both record the list in the open transaction first.
    void add(Feedback* feedback);
    void remove(Feedback* feedback);
    /// Replaces this owner's items by those every overlay emits, in the
    /// list's order.
    void draw();
    /// Gives the identifier back (once) and destroys the list
    /// transactionally.
    void destroy();

    int drawID() const { return mDrawID; }
    const vx::set<Feedback*>& feedbacks() const { return mFeedbacks; }

private:
    vx::set<Feedback*> mFeedbacks;
    int mDrawID;
};

}  // namespace akUI
