/*
 * Keeps a document's object list, the objects' back pointers and the signals in step. Adding and
 * removing go through addObject and detach, while removeObject and deleteObject put a guard for
 * the camera and history objects in front. Destruction runs deleteObject, destroyObject, detach,
 * then the object's txnDestroy. The camera, history and relation manager are looked up through the
 * two permanent objects on each call.
 */
#include "Framework/DataModel/defn/akDMDDocument.h"

#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/DataModel/defn/Attributes/akDMDHistory.h"
#include "Framework/DataModel/defn/Classes/akDMDCameraClass.h"
#include "Framework/DataModel/defn/Classes/akDMDHistoryClass.h"
#include "Framework/DataModel/defn/PacketFile/akDMDReadInterface.h"
#include "Framework/DataModel/defn/akDMDClass.h"
#include "Framework/DataModel/defn/akDMDObject.h"

namespace akDMD {

namespace {

// Two degrees in radians.
constexpr double kNewDocumentG1 = 0.03490658503988659;

}  // namespace

Document::Document(akTXN::Manager& manager) : akTXN::Object(&manager)
{
    // The new camera's owner has no document yet, which addObject requires. Adding it before the
    // history object puts it first in the list.
    mCameraObject = createCamera()->owner();
    addObject(mCameraObject);
    mHistoryObject = createHistory()->owner();
    addObject(mHistoryObject);
    mTolerances.setG0Tol(1e-6);
    mTolerances.setG1Tol(kNewDocumentG1);
}

Document::Document(akPF::ReadInterface& ri) : akTXN::Object(&ReadInterface::managerFor(ri))
{
    if (ReadInterface* dri = ReadInterface::find(ri))
        dri->beginRead(this);
}

void Document::destroy()
{
    // A copy: each destruction takes its object out of the list.
    const vx::list<akDMD::Object*> objects = mObjects;
    // The permanent objects are skipped here and destroyed afterwards. With the list camera,
    // history, A, B the order is A, B, camera, history.
    for (akDMD::Object* object : objects)
        if (!isPermanent(object))
            destroyObject(object);
    if (mCameraObject)
        destroyObject(mCameraObject);
    if (mHistoryObject)
        destroyObject(mHistoryObject);
    mSigDestroyed.send(this);
    txnDestroy();
}

bool Document::addObject(akDMD::Object* object)
{
    // An object that already has a document is refused, even when that document is this one, so
    // moving it takes a removal first.
    if (!object || object->getDocument() || mObjects.find(object) != mObjects.end())
        return false;
    transact();
    object->setDocument(this);
    mObjects.push_back(object);
    // By now the object is listed and knows its document, so the class hook and then the listeners
    // see it in place.
    object->getClass()->postObjectAdded(object);
    mSigObjectAdded.send(object);
    return true;
}

bool Document::removeObject(akDMD::Object* object)
{
    // isPermanent is false for null, so it is detach that turns null away.
    return !isPermanent(object) && detach(object);
}

bool Document::detach(akDMD::Object* object)
{
    if (!object || object->getDocument() != this)
        return false;
    auto position = mObjects.find(object);
    if (position == mObjects.end())
        return false;
    transact();
    // The class hook runs while the object is still listed. Listeners of the removal signal run
    // after the erase, but getDocument() still answers this document until setDocument clears it.
    object->getClass()->preObjectRemoved(object);
    mObjects.erase(position);
    mSigObjectRemoved.send(object);
    object->setDocument(nullptr);
    // Once cleared, camera() answers null instead of searching an object on its way to
    // destruction.
    if (object == mCameraObject)
        mCameraObject = nullptr;
    if (object == mHistoryObject)
        mHistoryObject = nullptr;
    return true;
}

bool Document::deleteObject(akDMD::Object* object)
{
    return !isPermanent(object) && destroyObject(object);
}

bool Document::destroyObject(akDMD::Object* object)
{
    transact();
    if (!detach(object))
        return false;
    object->txnDestroy();
    return true;
}

Camera* Document::camera() const
{
    return mCameraObject ? mCameraObject->findAttribute<Camera>() : nullptr;
}

History* Document::getHistory() const
{
    return mHistoryObject ? mHistoryObject->findAttribute<History>() : nullptr;
}

akHST::Manager* Document::getRelationManager() const
{
    History* history = getHistory();
    return history ? history->getManager() : nullptr;
}

void Document::setStamps(LayeredMaterial* stamps)
{
    transact();
    mStamps = stamps;
}

void Document::setActiveMaterial(Material* material)
{
    transact();
    mActiveMaterial = material;
    mSigActiveMaterialChanged.send(material);
}

void Document::onTransact(akTXN::Serializer& s)
{
    // Beyond the base record only the object list and the active material are recorded, so undo
    // does not bring back earlier stamps or tolerances.
    s.doStart(this, nullptr);
    akTXN::Object::onTransact(s);
    s.member(mObjects);
    s.member(mActiveMaterial);
    s.doEnd(this);
}

void Document::onTxnModified()
{
    akTXN::Object::onTxnModified();
    mSigTxnModified.send(this);
}

}  // namespace akDMD
