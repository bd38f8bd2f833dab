/*
 * Ties an object's life to its document and its attributes' lives to the object. Destruction goes
 * through the document when there is one, so that the list and its listeners are updated first; an
 * object without a document is destroyed directly.
 */
#include "Framework/DataModel/defn/akDMDObject.h"

#include "Framework/DataModel/defn/PacketFile/akDMDReadInterface.h"
#include "Framework/DataModel/defn/akDMDAttribute.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/DataModel/defn/akDMDTxnManager.h"

namespace akDMD {

Object::Object(const Class* objectClass) : akTXN::Object(&TxnManager::current()), mClass(objectClass) {}

Object::Object(akPF::ReadInterface& ri) : akTXN::Object(&ReadInterface::managerFor(ri)), mClass(nullptr)
{
    if (ReadInterface* dri = ReadInterface::find(ri))
        dri->beginRead(this);
}

Object* Object::create(Creator&, const Class* objectClass)
{
    return new Object(objectClass);
}

void Object::destroy()
{
    if (mDocument)
        mDocument->deleteObject(this);
    else
        txnDestroy();
}

void Object::addAttribute(Creator&, Attribute* attribute)
{
    transact();
    mAttributes.push_back(attribute);
}

void Object::setDocument(Document* document)
{
    transact();
    mDocument = document;
}

void Object::onTransact(akTXN::Serializer& s)
{
    s.doStart(this, nullptr);
    akTXN::Object::onTransact(s);
    s.member(mAttributes);
    s.member(mDocument);
    s.doEnd(this);
}

void Object::onTxnModified()
{
    akTXN::Object::onTxnModified();
    mSigTxnModified.send(this);
}

void Object::onTxnDestroyed()
{
    transact();
    // Attributes go from last to first, so the primary attribute outlives its siblings. The index
    // is signed so that an empty list ends the loop at -1.
    for (int i = mAttributes.size() - 1; i >= 0; --i)
        mAttributes[i]->txnDestroy();
    mAttributes.clear();
    akTXN::Object::onTxnDestroyed();
}

}  // namespace akDMD
