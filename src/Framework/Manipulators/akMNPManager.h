// akMNP::Manager, the one event client through which a document's
// manipulators see input, and the one that draws them.
#pragma once

#include <memory>

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Framework/Events/akEVClient.h"
#include "Framework/Events/akEVDragTouchFilter.h"
#include "Framework/Events/akEVMouseInteractionDescriptor.h"
#include "Framework/Manipulators/akMNPHitItem.h"
#include "Framework/Transaction/akTXNObject.h"

namespace akEV {
class PenEvent;
class TouchEvent;
}  // namespace akEV
namespace akSupport {
class CursorSlot;
}
namespace vxLinear {
class Point2;
}

namespace akMNP {

class Manipulator;
class TxnManager;

/// One per document, registered in its call information. On a new
/// interaction it hit-tests the manipulators' items (the highest label
/// wins) or, missing every handle, asks the manipulators newest first
/// whether they want it; the chosen candidate becomes the active
/// manipulator at the interaction's first event and receives its events:
/// multi-touch manipulators the raw touch and pen events, the others press,
/// move and release mouse events made from the first finger. It keeps the
/// hover state of manipulator parts from mouse motion, and draws the
/// manipulators when something changed, unless suppressed.
///
/// Lives in the manipulators' transaction manager (recording off) and on
/// the document's dispatcher, multi-touch. Main thread only.
class Manager : public akTXN::Object, public akEV::Client {
public:
    /// Allocates the draw identifier from the current call information's draw system.
    Manager(TxnManager& txnManager, akEV::Dispatcher& dispatcher);
    ~Manager() override;

    /// Returns the draw identifier, then destroys the manager through the
    /// transaction system (which deletes it).
    void destroy();
    /// Holds a reference to the slot, releasing the previous one.
    void setCursorSlot(akSupport::CursorSlot* slot);
    /// A manipulator's constructor appends itself.
    void add(Manipulator* manipulator);
    /// A destroyed manipulator leaves the list, the active place, the hover
    /// list and the drag. Nothing for one not in the list.
    void remove(Manipulator* manipulator);
    void setModified() { mModified = true; }
    bool isModified() const { return mModified; }
    bool isActiveManip(const Manipulator* manipulator) const { return manipulator && manipulator == mActive; }
    Manipulator* activeManip() const { return mActive; }
    /// Makes `manipulator` (null: none) the active one with the label. With
    /// sendRelease, a drag in progress ends on the old one with a release and
    /// starts on the new one with a press.
    void setActiveManip(Manipulator* manipulator, int label, bool sendRelease);
    bool isSupressed() const { return mSuppressed; }
    /// Suppressed manipulators leave the scene at the next draw; they still
    /// answer the wants questions.
    void setSupress(bool on);
    int getID() const { return mDrawID; }
    /// Only when modified: each manipulator re-emits its items, in list order.
    void draw();
    /// The part under the pixel with the highest label; between equal labels
    /// the one drawn first.
    bool hitTest(const vxLinear::Point2& point, HitItem& out) const;
    /// In the order added.
    const vx::vector<Manipulator*>& manipulators() const { return mManipulators; }
    /// Sorted by HitItem order.
    const vx::vector<HitItem>& hoverItems() const { return mHoverItems; }

    // The event client.
    bool wantInteraction(akEV::InteractionType type, const akEV::Event& event) override;
    void startInteraction(akEV::InteractionType type, const akEV::Event& event) override;
    void event(akEV::InteractionType type, const akEV::Event& event) override;
    void endInteraction(akEV::InteractionType type, const akEV::Event& event) override;
    bool mouseMotion(const akEV::MouseEvent& event) override;
    bool keyState(const akEV::KeyEvent& event) override;
    bool wheel(const akEV::WheelEvent& event) override;
    bool mouseHover(const akEV::MouseEvent& event) override;

    void onTransact(akTXN::Serializer& s) override;
    void onTxnModified() override;
    void onTxnDestroyed() override;

private:
    /// Remembers the drag's last mouse event and hands it to its target.
    class MouseInteractionDescriptor : public akEV::MouseInteractionDescriptor {
    public:
        Manipulator* mTarget = nullptr;

    protected:
        void doSendTriggeringEvent(akEV::InteractionType type, const akEV::MouseEvent& event) override;
    };

    /// The newest manipulator that wants the interaction; a single-touch one
    /// is asked about a touch tap, drag or press in mouse form only.
    template <class E>
    Manipulator* findActiveManip(akEV::InteractionType type, const E& event,
                                 bool (Manipulator::*wants)(akEV::InteractionType, const E&));
    /// The candidate by hit test at the point, else by asking.
    template <class E>
    void chooseCandidate(const vxLinear::Point2& point, akEV::InteractionType type, const E& event,
                         bool (Manipulator::*wants)(akEV::InteractionType, const E&));
    /// The newest manipulator that takes a motion, hover or key event of the
    /// type when nobody is active.
    Manipulator* findEventTaker(akEV::InteractionType type, const akEV::MouseEvent& event);
    void mouseEventByType(akEV::InteractionType type, const akEV::MouseEvent& event);
    void onMouseDown(akEV::InteractionType type, const akEV::MouseEvent& event);
    void onMouseUp(akEV::InteractionType type, const akEV::MouseEvent& event);
    void onTouchEvent(akEV::InteractionType type, const akEV::TouchEvent& event);
    void onPenEvent(akEV::InteractionType type, const akEV::PenEvent& event);
    bool updateHoverState(const vx::vector<HitItem>& newList);

    vx::vector<Manipulator*> mManipulators;
    Manipulator* mCandidate = nullptr;
    int mCandidateLabel = -1;
    Manipulator* mActive = nullptr;
    vx::vector<HitItem> mHoverItems;
    bool mModified = true;
    int mDrawID;
    std::unique_ptr<MouseInteractionDescriptor> mDescriptor;
    akEV::DragTouchFilter mDragFilter;
    vx::Reference<akSupport::CursorSlot> mCursorSlot;
    bool mSuppressed = false;
};

}  // namespace akMNP
