// akDMG::ObjectDraw, the drawing adaptor of one document object.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Framework/DataModel/gui/selection/akDMGSelectionItem.h"
#include "Framework/Graphics/akGRDrawPolicy.h"

namespace akDMD {
class Modification;
class Object;
}  // namespace akDMD
namespace akGR {
struct DrawContext;
class DrawData;
struct HitRecord;
}  // namespace akGR

namespace akDMG {

class DocumentDraw;
class SnapItemFactory;

/// Made by the factory registered for its object's class and owned by the
/// document draw. It emits its object's items with itself as the owner key,
/// so a hit record's owner is the object draw, and re-emits only after it
/// was marked modified: by a modification of its object, undo or redo of
/// it, a change of its class's draw policy or a selection or candidate
/// change naming it. Main thread only.
class ObjectDraw {
public:
    /// Listens to the object's modifications and undo or redo; takes its
    /// draw data from the draw system of the current call information.
    ObjectDraw(DocumentDraw* documentDraw, akDMD::Object* object);
    /// Its items leave the scene with its draw data.
    virtual ~ObjectDraw();
    ObjectDraw(const ObjectDraw&) = delete;
    ObjectDraw& operator=(const ObjectDraw&) = delete;

    /// Marks it and the document draw modified.
    void setModified();
    bool isModified() const { return mModified; }
    /// onDraw when modified, then clears the flag. The ranges bound the
    /// object's items in the selection and in the candidate set; an empty
    /// range means not selected, not a candidate. `policy` is the one
    /// registered for the draw's class, or null.
    void draw(akGR::DrawContext& context, SelectionIterator selectedBegin, SelectionIterator selectedEnd,
              SelectionIterator candidateBegin, SelectionIterator candidateEnd, vx::Reference<akGR::DrawPolicy> policy);

    /// The whole object.
    SelectionItem getItem(const akGR::HitRecord& record) const;
    /// The part of the object the record names (onGetSubObjectItem).
    SelectionItem getSubObjectItem(const akGR::HitRecord& record) const;
    /// Snap targets on the object under the record; null when it offers none.
    vx::Reference<SnapItemFactory> createSnapItemFactory(const akGR::HitRecord& record) const;

    DocumentDraw* getDocumentDraw() const { return mDocumentDraw; }
    akDMD::Object* getObject() const { return mObject; }

protected:
    virtual void onDraw(akGR::DrawContext& context, SelectionIterator selectedBegin, SelectionIterator selectedEnd,
                        SelectionIterator candidateBegin, SelectionIterator candidateEnd,
                        vx::Reference<akGR::DrawPolicy> policy) = 0;
    /// The empty item.
    virtual SelectionItem onGetSubObjectItem(const akGR::HitRecord& record) const;
    /// None.
    virtual vx::Reference<SnapItemFactory> onCreateSnapItemFactory(const akGR::HitRecord& record) const;
    /// Marks the draw modified.
    virtual void onObjectModified(const akDMD::Modification& modification);
    /// After undo or redo restored the object, once the draw is marked
    /// modified. Nothing.
    virtual void onObjectTxnModified() {}

    vxRTB::SignalClient mSignalClient;

private:
    void onTxnModified(const akDMD::Object* object);

    DocumentDraw* mDocumentDraw;
    akDMD::Object* mObject;
    bool mModified = true;
    // Keyed by the emitter; the one entry is keyed by the draw itself.
    vx::map<const void*, akGR::DrawData*> mDrawData;
};

}  // namespace akDMG
