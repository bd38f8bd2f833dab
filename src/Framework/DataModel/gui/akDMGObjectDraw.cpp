/*
 * Redraws one document object only when something marked it modified. Signals from the object end
 * in setModified, which also marks the document draw; a later draw call then runs the subclass's
 * onDraw and clears the mark. Hit queries go the other way, through public methods that forward to
 * virtual ones whose defaults offer no part and no snap target.
 */
#include "Framework/DataModel/gui/akDMGObjectDraw.h"

#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/DataModel/gui/akDMGDocumentDraw.h"
#include "Framework/DataModel/gui/snapping/factories/akDMGSnapItemFactory.h"
#include "Framework/Graphics/akGRDrawData.h"
#include "Framework/Graphics/akGRDrawPolicy.h"
#include "Framework/Graphics/akGRDrawContext.h"
#include "Framework/Graphics/akGRDrawSystem.h"

namespace akDMG {

ObjectDraw::ObjectDraw(DocumentDraw* documentDraw, akDMD::Object* object) : mDocumentDraw(documentDraw), mObject(object)
{
    // Both callbacks are registered through mSignalClient and hold a raw pointer to this draw.
    object->sigModified().addCallback(
        new vxRTB::FunctionArgMember<const akDMD::Modification&, ObjectDraw>(this, &ObjectDraw::onObjectModified),
        mSignalClient);
    object->sigTxnModified().addCallback(
        new vxRTB::FunctionArgMember<const akDMD::Object*, ObjectDraw>(this, &ObjectDraw::onTxnModified),
        mSignalClient);
    if (akGR::DrawSystem* system = akGR::currentDrawSystem())
        mDrawData[this] = system->getDrawData(this, true);
}

ObjectDraw::~ObjectDraw()
{
    // The map owns its draw data through raw pointers, so they are deleted here.
    for (auto& entry : mDrawData)
        delete entry.second;
}

void ObjectDraw::setModified()
{
    mModified = true;
    mDocumentDraw->setModified();
}

void ObjectDraw::draw(akGR::DrawContext& context, SelectionIterator selectedBegin, SelectionIterator selectedEnd,
                      SelectionIterator candidateBegin, SelectionIterator candidateEnd,
                      vx::Reference<akGR::DrawPolicy> policy)
{
    if (!mModified)
        return;
    // Made without a draw system, the draw takes its draw data now, so that
    // its items still leave with it.
    if (mDrawData.empty())
        mDrawData[this] = context.mDrawSystem->getDrawData(this, true);
    onDraw(context, selectedBegin, selectedEnd, candidateBegin, candidateEnd, std::move(policy));
    // Cleared only after onDraw returns, so an exception there leaves the draw marked for another
    // try.
    mModified = false;
}

SelectionItem ObjectDraw::getItem(const akGR::HitRecord&) const
{
    return SelectionItem(mObject);
}

SelectionItem ObjectDraw::getSubObjectItem(const akGR::HitRecord& record) const
{
    return onGetSubObjectItem(record);
}

vx::Reference<SnapItemFactory> ObjectDraw::createSnapItemFactory(const akGR::HitRecord& record) const
{
    return onCreateSnapItemFactory(record);
}

SelectionItem ObjectDraw::onGetSubObjectItem(const akGR::HitRecord&) const
{
    return SelectionItem();
}

vx::Reference<SnapItemFactory> ObjectDraw::onCreateSnapItemFactory(const akGR::HitRecord&) const
{
    return nullptr;
}

void ObjectDraw::onObjectModified(const akDMD::Modification&)
{
    setModified();
}

void ObjectDraw::onTxnModified(const akDMD::Object*)
{
    // Calls setModified directly, not through onObjectModified: a subclass that overrides that
    // hook to ignore some modifications is still redrawn after undo or redo.
    setModified();
    onObjectTxnModified();
}

}  // namespace akDMG
