// Merging a document into another: Document::merge and computeMergeMap.
#include "Framework/DataModel/defn/Attributes/Materials/akDMDLayeredMaterial.h"
#include "Framework/DataModel/defn/akDMDClass.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/DataModel/defn/akDMDMergeMap.h"
#include "Framework/DataModel/defn/akDMDObject.h"

#include "Components/Base/Root/vxSTL/vxSet.h"

#include <functional>
#include <stdexcept>
#include <vector>

namespace akDMD {

namespace {

/// Objects of different classes by class; of one class as the class
/// compares them, which finds only materials and images equal across
/// documents.
struct MergeCompareLess {
    // Two objects count as equal when neither sorts before the other: same class, and compare
    // gives 0 both ways. std::less is used because it orders unrelated pointers consistently,
    // which a plain < does not promise.
    bool operator()(const Object* a, const Object* b) const
    {
        const Class* mine = a->getClass();
        const Class* theirs = b->getClass();
        if (mine != theirs)
            return std::less<const Class*>()(mine, theirs);
        return mine->compare(a, b) < 0;
    }
};

Object* ownerOf(LayeredMaterial* stamps)
{
    return stamps ? stamps->owner() : nullptr;
}

}  // namespace

void Document::computeMergeMap(const Document& source, MergeMap& map) const
{
    // Of equal objects here, the first in list order stays in the set.
    vx::set<akDMD::Object*, MergeCompareLess> targets;
    // Only objects already in this document are targets. Two equal source objects with no match
    // here are therefore not mapped to each other, and merge moves both.
    for (akDMD::Object* object : mObjects)
        targets.insert(object);
    for (akDMD::Object* object : source.mObjects) {
        auto equal = targets.find(object);
        if (equal != targets.end())
            map.add(object, *equal);
    }
    akDMD::Object* sourceStamps = ownerOf(source.mStamps);
    // An equal match found above is kept, since add would overwrite it. Without stamps here there
    // is nothing to map to.
    if (sourceStamps && mStamps && !map.contains(sourceStamps))
        map.add(sourceStamps, ownerOf(mStamps));
}

void Document::merge(Document& source)
{
    if (&source == this)
        throw std::invalid_argument("document model: a document cannot be merged into itself");
    transact();
    source.transact();
    MergeMap map(&source);
    // The map must be complete before anything moves, because moved objects in mObjects would
    // match themselves.
    computeMergeMap(source, map);

    const akDMD::Object* sourceStamps = ownerOf(source.mStamps);
    std::vector<akDMD::Object*> moved;
    for (akDMD::Object* object : source.mObjects) {
        // With camera, history, stamps, A and B in the source, and A mapped, only B moves.
        if (map.contains(object) || object == source.mCameraObject || object == sourceStamps ||
            object == source.mHistoryObject)
            continue;
        source.mSigObjectRemoved.send(object);
        object->setDocument(this);
        mObjects.push_back(object);
        moved.push_back(object);
    }
    // Erasing waits for this second loop so that the first does not invalidate its own iteration.
    // Until then a moved object is in both lists.
    for (akDMD::Object* object : moved) {
        source.mObjects.erase(source.mObjects.find(object));
        mSigObjectAdded.send(object);
    }

    if (mStamps && source.mStamps)
        mStamps->merge(*source.mStamps);
    // Runs last so that it reaches the moved objects as well as those that were here before.
    for (akDMD::Object* object : mObjects)
        object->getClass()->merge(object, map);
    source.mActiveMaterial = nullptr;
}

}  // namespace akDMD
