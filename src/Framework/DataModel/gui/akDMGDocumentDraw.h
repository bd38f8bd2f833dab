// akDMG::DocumentDraw, the drawing of one document's objects through their
// object draws, and akDMG::RegisterObjectDrawMsg, which asks the modules for
// their object-draw factories.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Base/Root/vxSTL/vxTypeInfo.h"
#include "Components/Base/Root/vxSTL/vxUnorderedMap.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Framework/DataModel/gui/selection/akDMGSelectionItem.h"
#include "Framework/Graphics/akGRDrawPolicy.h"
#include "Framework/Support/akSupportBroadcaster.h"

#include <functional>

namespace akDMD {
class Document;
class Object;
}  // namespace akDMD
namespace akDMG {

class ObjectDraw;

/// Keeps one object draw per document object whose class has a registered
/// factory, in step with the document (objects added and removed, undo and
/// redo), and lets the modified ones emit under one draw identifier, which
/// marks every document item. The plain mesh's factory is built in.
///
/// Registered in the document's call information under its own type. Its
/// draw needs the draw system, the selection set and the candidate set
/// there. Main thread only.
class DocumentDraw {
public:
    /// Makes the object draw of an object of the factory's class, or null.
    using Factory = std::function<ObjectDraw*(DocumentDraw*, akDMD::Object*)>;

    explicit DocumentDraw(akDMD::Document* document);
    DocumentDraw(const DocumentDraw&) = delete;
    DocumentDraw& operator=(const DocumentDraw&) = delete;

    /// Stores or replaces the factory for objects whose class has exactly
    /// the type `objectClass`; existing object draws stay.
    void setDrawFactory(const vx::TypeInfo& objectClass, Factory factory);
    /// Stores or replaces the policy of the object-draw class `drawClass`
    /// and marks modified every object draw of exactly that class.
    void setDrawPolicy(const vx::TypeInfo& drawClass, vx::Reference<akGR::DrawPolicy> policy);
    /// Null when none is registered.
    vx::Reference<akGR::DrawPolicy> getDrawPolicy(const vx::TypeInfo& drawClass) const;

    /// Null for an object without a draw.
    ObjectDraw* getDraw(akDMD::Object* object) const;
    /// -1 until the first draw that emits.
    int getID() const { return mID; }
    akDMD::Document* getDocument() const { return mDocument; }
    /// Some object draw has to emit; does not itself redraw.
    void setModified() { mModified = true; }
    bool isModified() const { return mModified; }

    /// rebuild().
    void update() { rebuild(); }
    /// When undo or redo changed the document: makes the draws of objects
    /// that lack one and deletes those whose object left.
    void rebuild();
    /// Rebuilds, then lets every modified object draw emit, with its ranges
    /// of the selection and candidate sets and its class's policy.
    void draw();
    /// Marks modified the draws of the objects whose state changed in the
    /// selection or candidate set.
    void onSelectionModified(const SelectionItems& changed);

    /// Deletes the object draws, frees the draw identifier, then itself.
    void destroy();

private:
    ~DocumentDraw();

    void onObjectAdded(akDMD::Object* object);
    void onObjectRemoved(akDMD::Object* object);
    void onTxnModified(const akDMD::Document* document);
    /// The new draw of the object from its class's factory, stored; null
    /// when the class has no factory or the factory makes none.
    ObjectDraw* createDraw(akDMD::Object* object);

    vxRTB::SignalClient mSignalClient;
    akDMD::Document* mDocument;
    int mID = -1;
    vx::unordered_map<akDMD::Object*, ObjectDraw*> mDraws;  // owned
    bool mModified = true;
    bool mRebuild = true;
    vx::map<vx::TypeInfo, vx::Reference<akGR::DrawPolicy>> mPolicies;
    vx::map<vx::TypeInfo, Factory> mFactories;
};

/// Broadcast when a document is set up, so that modules register their
/// factories and policies with its document draw.
class RegisterObjectDrawMsg : public akSupport::Broadcaster::Message {
public:
    explicit RegisterObjectDrawMsg(DocumentDraw& documentDraw) : mDocumentDraw(documentDraw) {}
    DocumentDraw& documentDraw() const { return mDocumentDraw; }

private:
    DocumentDraw& mDocumentDraw;
};

}  // namespace akDMG
