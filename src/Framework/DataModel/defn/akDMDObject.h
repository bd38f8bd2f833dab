// akDMD::Object, one entity of a document: its class and its attributes.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Framework/Transaction/akTXNObject.h"

namespace akPF {
class ReadInterface;
class WriteInterface;
}  // namespace akPF

namespace akDMD {

class Attribute;
class Class;
class Document;
class Modification;
class ReadInterface;
struct Creator;

/// What an object is, its attributes decide; the first is its primary
/// attribute (the camera of a camera object, the mesh list of a mesh
/// object). An object owns its attributes, is made by its class with them
/// and never holds fewer than one; a document owns the objects in it.
class Object : public akTXN::Object {
public:
    using ModifiedSignal = vxRTB::SignalArg<const Modification&>;
    using TxnModifiedSignal = vxRTB::SignalArg<const Object*>;

    /// A new object of the class, on the service table's akDMD::TxnManager.
    explicit Object(const Class* objectClass);
    /// The project reader's: class, attributes and document come from readPF.
    explicit Object(akPF::ReadInterface& ri);
    static Object* create(Creator& creator, const Class* objectClass);

    /// Removes the object from its document and destroys it, undoably; an
    /// object the document refuses to give up stays.
    void destroy();

    const Class* getClass() const { return mClass; }
    Document* getDocument() const { return mDocument; }
    const vx::vector<Attribute*>& getAttributes() const { return mAttributes; }
    Attribute* getPrimaryAttribute() { return mAttributes.front(); }
    const Attribute* getPrimaryAttribute() const { return mAttributes.front(); }
    /// The first attribute of type T (or derived from it), or null.
    template <class T>
    T* findAttribute() const
    {
        for (Attribute* attribute : mAttributes)
            if (T* found = dynamic_cast<T*>(attribute))
                return found;
        return nullptr;
    }

    /// Only while the object is being made by its class.
    void addAttribute(Creator& creator, Attribute* attribute);
    /// Only the document calls it.
    void setDocument(Document* document);

    /// Every modification sent on one of the attributes, after the attribute
    /// and its later siblings were told.
    const ModifiedSignal& sigModified() const { return mSigModified; }
    /// After undo or redo restored the object or one of its attributes.
    const TxnModifiedSignal& sigTxnModified() const { return mSigTxnModified; }

    void writePF(akPF::WriteInterface& wi) const;
    void readPF(akPF::ReadInterface& ri);

    void onTransact(akTXN::Serializer& s) override;
    void onTxnModified() override;
    void onTxnDestroyed() override;

private:
    // The file's read interface gives objects to documents, and takes them
    // back from a document it refuses.
    friend class ReadInterface;

    ModifiedSignal mSigModified;
    TxnModifiedSignal mSigTxnModified;
    const Class* mClass;
    vx::vector<Attribute*> mAttributes;  // owned
    Document* mDocument = nullptr;
};

}  // namespace akDMD
