// akDMD::Document, the scene of one open project, and the iterator over its
// objects.
#pragma once

#include "Components/Base/Root/vxSTL/vxList.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Framework/DataModel/defn/akDMDTolerances.h"
#include "Framework/Transaction/akTXNObject.h"

namespace akHST {
class Manager;
}

namespace akPF {
class ReadInterface;
class WriteInterface;
}  // namespace akPF

namespace akDMD {

class Camera;
class History;
class LayeredMaterial;
class Material;
class MergeMap;
class Modification;
class Object;
class ReadInterface;

/// Owns its objects, in the order they were added. Two of them are there
/// for the document's whole life: the camera object, whose Camera attribute
/// is the view, and the history object, whose History attribute holds the
/// relation manager; removing or deleting either is refused. A new document
/// lists exactly those two, camera first.
///
/// The stamps and the active material are attributes of objects of the
/// document. The signals call their listeners newest first, synchronously.
class Document : public akTXN::Object {
public:
    using DestroyedSignal = vxRTB::SignalArg<Document*>;
    using ObjectSignal = vxRTB::SignalArg<akDMD::Object*>;
    using AttributeModifiedSignal = vxRTB::SignalArg<const Modification&>;
    using TxnModifiedSignal = vxRTB::SignalArg<const Document*>;
    using MaterialSignal = vxRTB::SignalArg<Material*>;

    /// A new document: a camera object and a history object made through
    /// their classes (on the service table's akDMD::TxnManager, which should
    /// be `manager`), G0 tolerance 1e-6, G1 two degrees.
    explicit Document(akTXN::Manager& manager);
    /// The project reader's: no objects, tolerances -1 until readPF.
    explicit Document(akPF::ReadInterface& ri);
    static Document* create(akTXN::Manager& manager) { return new Document(manager); }

    /// Destroys the objects (camera and history object last, in that order),
    /// sends sigDestroyed, then destroys the document; all undoably.
    void destroy();

    /// False, changing nothing, for null, an object of any document, or one
    /// already listed.
    bool addObject(akDMD::Object* object);
    /// False, changing nothing, for null, an object of another document, or
    /// the camera or history object. The object is not destroyed.
    bool removeObject(akDMD::Object* object);
    /// removeObject, then the object's undoable destruction.
    bool deleteObject(akDMD::Object* object);

    const vx::list<akDMD::Object*>& getObjects() const { return mObjects; }
    akDMD::Object* getCameraObject() const { return mCameraObject; }
    akDMD::Object* getHistoryObject() const { return mHistoryObject; }
    /// The first Camera attribute of the camera object.
    Camera* camera() const;
    /// The first History attribute of the history object.
    History* getHistory() const;
    akHST::Manager* getRelationManager() const;

    const Tolerances& tolerances() const { return mTolerances; }
    Tolerances& tolerances() { return mTolerances; }

    LayeredMaterial* getStamps() const { return mStamps; }
    /// Not undone, no signal.
    void setStamps(LayeredMaterial* stamps);
    Material* getActiveMaterial() const { return mActiveMaterial; }
    /// Sends sigActiveMaterialChanged, also for the material already active.
    void setActiveMaterial(Material* material);

    /// Brings in the modelled objects of `source`, one undoable change: an
    /// object equal to one of this document (a material or image of equal
    /// value) is not moved but replaced by the first equal one here, the
    /// source's stamps' layers go in front of this document's stamps' and
    /// every attribute then follows the replacements. The source keeps its
    /// camera, history and stamps objects and the replaced ones, loses its
    /// active material, and is for the caller to destroy. Sends the source's
    /// sigObjectRemoved for every moved object before this document's first
    /// sigObjectAdded. Throws std::invalid_argument, changing nothing, for
    /// this document itself.
    void merge(Document& source);
    /// Maps each object of `source` that equals an object of this document
    /// to the first such in list order, and the source's stamps object to
    /// this document's.
    void computeMergeMap(const Document& source, MergeMap& map) const;

    const DestroyedSignal& sigDestroyed() const { return mSigDestroyed; }
    const ObjectSignal& sigObjectAdded() const { return mSigObjectAdded; }
    const ObjectSignal& sigObjectRemoved() const { return mSigObjectRemoved; }
    /// Every modification sent on an attribute of an object of the document.
    const AttributeModifiedSignal& sigAttributeModified() const { return mSigAttributeModified; }
    /// Undo or redo restored the document's own record (its object list).
    const TxnModifiedSignal& sigTxnModified() const { return mSigTxnModified; }
    const MaterialSignal& sigActiveMaterialChanged() const { return mSigActiveMaterialChanged; }

    void writePF(akPF::WriteInterface& wi) const;
    void readPF(akPF::ReadInterface& ri);

    void onTransact(akTXN::Serializer& s) override;
    void onTxnModified() override;

private:
    // The file's read interface takes back the objects of a document it
    // refuses.
    friend class ReadInterface;

    bool isPermanent(const akDMD::Object* object) const
    {
        return object && (object == mCameraObject || object == mHistoryObject);
    }
    /// removeObject and deleteObject without the guard of the permanent
    /// objects, which destroy() needs.
    bool detach(akDMD::Object* object);
    bool destroyObject(akDMD::Object* object);

    DestroyedSignal mSigDestroyed;
    ObjectSignal mSigObjectAdded;
    ObjectSignal mSigObjectRemoved;
    AttributeModifiedSignal mSigAttributeModified;
    TxnModifiedSignal mSigTxnModified;
    MaterialSignal mSigActiveMaterialChanged;
    akDMD::Object* mCameraObject = nullptr;
    akDMD::Object* mHistoryObject = nullptr;
    vx::list<akDMD::Object*> mObjects;  // owned
    Tolerances mTolerances;
    LayeredMaterial* mStamps = nullptr;
    Material* mActiveMaterial = nullptr;
};

/// Walks a document's objects in list order.
class DocumentObjectIterator {
public:
    explicit DocumentObjectIterator(const Document& document) : mIt(document.getObjects().begin()), mDocument(document)
    {
    }
    bool valid() const { return mIt != mDocument.getObjects().end(); }
    void next() { ++mIt; }
    Object* getObject() const { return *mIt; }

private:
    vx::list<Object*>::const_iterator mIt;
    const Document& mDocument;
};

}  // namespace akDMD
