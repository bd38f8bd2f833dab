/*
 * Keeps a table from document objects to their object draws and has them emit. The added and
 * removed signals change the table one object at a time; after undo or redo, rebuild compares it
 * with the document's whole object list. draw first brings the table up to date, then, if
 * something is modified, passes each object draw its selection and candidate ranges and its
 * policy. mRebuild guards the comparison and mModified the emission; both start true, so the first
 * draw covers objects that were in the document before.
 */
#include "Framework/DataModel/gui/akDMGDocumentDraw.h"

#include "Components/Base/Root/vxSTL/vxSet.h"
#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Framework/DataModel/defn/Attributes/akDMDMesh.h"
#include "Framework/DataModel/defn/Classes/akDMDMeshClass.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/DataModel/gui/akDMGMeshDraw.h"
#include "Framework/DataModel/gui/akDMGObjectDraw.h"
#include "Framework/DataModel/gui/selection/akDMGCandidateSet.h"
#include "Framework/DataModel/gui/selection/akDMGSelectionSet.h"
#include "Framework/Graphics/akGRDrawContext.h"
#include "Framework/Graphics/akGRDrawPolicy.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDebugPrint.h"

#include <typeinfo>

namespace akDMG {

namespace {

ObjectDraw* createMeshObjectDraw(DocumentDraw* documentDraw, akDMD::Object* object)
{
    akDMD::Mesh* mesh = object->findAttribute<akDMD::Mesh>();
    return mesh ? new MeshDraw(documentDraw, mesh) : nullptr;
}

/// The items of `object` in `items`: the whole-object item sorts first.
void selectionRangeOf(const SelectionItems& items, akDMD::Object* object, SelectionIterator& begin,
                      SelectionIterator& end)
{
    // Relies on the set keeping one object's items next to each other. An object without items
    // gives an empty range, begin equal to end.
    begin = items.lower_bound(SelectionItem(object));
    end = begin;
    while (end != items.end() && end->mObject == object)
        ++end;
}

}  // namespace

DocumentDraw::DocumentDraw(akDMD::Document* document) : mDocument(document)
{
    document->sigObjectAdded().addCallback(
        new vxRTB::FunctionArgMember<akDMD::Object*, DocumentDraw>(this, &DocumentDraw::onObjectAdded), mSignalClient);
    document->sigObjectRemoved().addCallback(
        new vxRTB::FunctionArgMember<akDMD::Object*, DocumentDraw>(this, &DocumentDraw::onObjectRemoved),
        mSignalClient);
    document->sigTxnModified().addCallback(
        new vxRTB::FunctionArgMember<const akDMD::Document*, DocumentDraw>(this, &DocumentDraw::onTxnModified),
        mSignalClient);
    setDrawFactory(typeid(akDMD::MeshClass), createMeshObjectDraw);
}

DocumentDraw::~DocumentDraw() = default;

// The destructor is private, so an instance must come from new and end here; the pointer is dead
// after the call.
void DocumentDraw::destroy()
{
    for (auto& entry : mDraws)
        delete entry.second;
    mDraws.clear();
    if (mID != -1) {
        if (akGR::DrawSystem* system = akGR::currentDrawSystem())
            system->freeID(mID);
        mID = -1;
    }
    delete this;
}

void DocumentDraw::setDrawFactory(const vx::TypeInfo& objectClass, Factory factory)
{
    // insert keeps an existing entry, so the old one is erased first to make this a replacement.
    mFactories.erase(objectClass);
    mFactories.insert({objectClass, std::move(factory)});
}

void DocumentDraw::setDrawPolicy(const vx::TypeInfo& drawClass, vx::Reference<akGR::DrawPolicy> policy)
{
    mPolicies.erase(drawClass);
    mPolicies.insert({drawClass, std::move(policy)});
    // The comparison uses the dynamic type of each draw, so a class derived from drawClass is not
    // matched.
    for (auto& entry : mDraws)
        if (vx::TypeInfo(typeid(*entry.second)) == drawClass)
            entry.second->setModified();
}

vx::Reference<akGR::DrawPolicy> DocumentDraw::getDrawPolicy(const vx::TypeInfo& drawClass) const
{
    auto found = mPolicies.find(drawClass);
    return found == mPolicies.end() ? nullptr : found->second;
}

ObjectDraw* DocumentDraw::getDraw(akDMD::Object* object) const
{
    auto found = mDraws.find(object);
    return found == mDraws.end() ? nullptr : found->second;
}

ObjectDraw* DocumentDraw::createDraw(akDMD::Object* object)
{
    auto factory = mFactories.find(typeid(*object->getClass()));
    if (factory == mFactories.end())
        return nullptr;
    ObjectDraw* draw = factory->second(this, object);
    // Storing overwrites an existing entry without deleting its draw, so the object must not have
    // one yet; rebuild checks this with getDraw.
    if (draw)
        mDraws[object] = draw;
    return draw;
}

void DocumentDraw::onObjectAdded(akDMD::Object* object)
{
    createDraw(object);
    mModified = true;
}

// The object serves only as a key and is not dereferenced. Finding no draw is normal for a class
// without a factory.
void DocumentDraw::onObjectRemoved(akDMD::Object* object)
{
    auto found = mDraws.find(object);
    if (found == mDraws.end())
        return;
    delete found->second;
    mDraws.erase(found);
}

void DocumentDraw::onTxnModified(const akDMD::Document*)
{
    mRebuild = true;
    rebuild();
}

void DocumentDraw::rebuild()
{
    if (!mRebuild)
        return;
    mRebuild = false;
    vx::set<akDMD::Object*> present;
    // If the document holds A and B and the table B and C, this loop makes A's draw and the next
    // deletes C's. An object without a draw is tried again on each rebuild, so a factory
    // registered later takes effect then.
    for (akDMD::Object* object : mDocument->getObjects()) {
        present.insert(object);
        if (!getDraw(object) && createDraw(object))
            mModified = true;
    }
    // erase returns the next entry, so the iterator is advanced only when the entry stays.
    for (auto it = mDraws.begin(); it != mDraws.end();) {
        if (present.count(it->first)) {
            ++it;
            continue;
        }
        delete it->second;
        it = mDraws.erase(it);
        mModified = true;
    }
}

void DocumentDraw::draw()
{
    // Comes before the test because it can set mModified.
    rebuild();
    if (!mModified)
        return;
    akSupport::CallInfo& services = akSupport::ci();
    akGR::DrawSystem* system = services.get<akGR::DrawSystem>();
    SelectionSet* selection = services.get<SelectionSet>();
    CandidateSet* candidates = services.get<CandidateSet>();
    if (!system || !selection || !candidates) {
        // Stays modified: the objects emit once the services are there.
        akSupport::DebugPrint trace("DocumentDraw::draw", akSupport::kDebugGraphicsDraw);
        trace("Nothing drawn: no %s in the call information.",
              !system ? "draw system" : (!selection ? "selection set" : "candidate set"));
        return;
    }
    // Cleared before the loop, so that a setModified made while the objects emit is kept for the
    // next draw.
    mModified = false;
    if (mID == -1)
        mID = system->allocateID();
    akGR::DrawContext context(system, mID);
    const SelectionItems& selected = selection->items();
    const SelectionItems& candidate = candidates->items();
    for (auto& entry : mDraws) {
        SelectionIterator selectedBegin, selectedEnd, candidateBegin, candidateEnd;
        selectionRangeOf(selected, entry.first, selectedBegin, selectedEnd);
        selectionRangeOf(candidate, entry.first, candidateBegin, candidateEnd);
        entry.second->draw(context, selectedBegin, selectedEnd, candidateBegin, candidateEnd,
                           getDrawPolicy(typeid(*entry.second)));
    }
}

void DocumentDraw::onSelectionModified(const SelectionItems& changed)
{
    akSupport::DebugPrint trace("onSelectionModified", akSupport::kDebugSelection);
    trace("DocumentDraw marking %d objects modified by selection.", changed.size());
    // Forces the comparison, so that the objects now in the document have draws to mark and the
    // draws of departed ones are gone. getDraw still gives null for a class without a factory.
    mRebuild = true;
    rebuild();
    for (const SelectionItem& item : changed)
        if (ObjectDraw* draw = getDraw(item.mObject))
            draw->setModified();
}

}  // namespace akDMG
