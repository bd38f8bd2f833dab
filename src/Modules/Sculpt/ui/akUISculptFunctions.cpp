/*
 * Answers the sculpt screens' questions about the current document and carries out the revert to
 * the skeleton. The functions keep no state of their own: each finds the application, document,
 * camera or sculpt mesh through the current call info or a lookup when it is called. Colour
 * sampling and the baked check treat a missing mesh as an ordinary answer, while the functions
 * that need the application throw without one.
 */
#include "Modules/Sculpt/ui/akUISculptFunctions.h"

#include "Components/Base/Utility/vxUtilError.h"
#include "Components/Image/defn/vxImageTypedImage.h"
#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/DataModel/defn/akDMDTypedMod.h"
#include "Framework/DataModel/gui/akDMGColorSampler.h"
#include "Framework/DataModel/gui/akDMGPaintBrushPreview.h"
#include "Framework/PList/akPLSTArray.h"
#include "Framework/PList/akPLSTConvert.h"
#include "Framework/PList/akPLSTScalar.h"
#include "Framework/Resources/akRESLoader.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/UI/akUIApplication.h"
#include "Framework/UI/akUIDocument.h"
#include "Framework/UI/akUITemporaryKeys.h"
#include "Framework/UI/akUIUndoManager.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpTessellation.h"
#include "Modules/Sculpt/dataModel/alg/akDMAFindSculptMesh.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMesh.h"
#include "Modules/Sculpt/geom/akSCPMesh.h"
#include "Modules/Sculpt/geom/query/akSCPIntersect.h"
#include "Modules/Sculpt/ui/tools/akUIBrushToolSupport.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeleton.h"

namespace akUI {

namespace {

// Turns a missing application into an error that names the calling function, so callers can use
// the reference unchecked.
Application& sculptApplication(const char* function)
{
    Application* application = akSupport::ci().get<Application>();
    if (!application)
        throw vxUtil::Error(1, "%s: no application here", function);
    return *application;
}

}  // namespace

// The array holds one item on a miss and two on a hit, so a caller must read the Boolean before
// asking for the colour.
akPLST::ConstItemRef getSculptColorAtPoint(const vxLinear::Point2& point)
{
    vx::Reference<akPLST::Array> result(new akPLST::Array);
    akDMD::SculptMesh* sculpt = akDMA::findSculptMesh();
    const akDMD::Camera* camera = akSupport::ci().get<akDMD::Camera>();
    vxLinear::Point position;
    vxLinear::Normal normal;
    akSCP::GlobalIndex vertex(akSCP::GlobalIndex::kNone, 0);
    // The order of the tests matters: the mesh and the camera are dereferenced only once both are
    // known to exist.
    const bool hit =
        sculpt && camera && akSCP::intersect(*sculpt->mesh(), camera->get(), point, position, normal, vertex);
    vxUtil::Color8 texel;
    // A chart without a picture has no colour to give: a miss, so that a
    // true answer always carries its colour.
    const bool sampled = hit && akDMG::texelColor(*sculpt->mesh(), sculpt->mesh()->getCanonical(vertex), texel);
    result->insert(new akPLST::Bool(sampled));
    if (!sampled)
        return result;
    akPLST::ItemRef colour;
    // Bytes become fractions of 255: a channel of 255 gives 1.0 and one of 51 gives 0.2. The float
    // divisor keeps this from being integer division.
    akPLST::convert(colour,
                    vxUtil::Color{texel.red / 255.0f, texel.green / 255.0f, texel.blue / 255.0f, texel.alpha / 255.0f});
    result->insert(colour);
    return result;
}

bool isDocumentModified()
{
    Document* document = sculptApplication("isDocumentModified").getCurrentDocument();
    // No current document counts as unmodified.
    return document && document->isDocumentModified();
}

vxString::CString sculptPaintBrushPreviewID(const vxString::CString& name, const vxUtil::Color& color, int width,
                                            int height)
{
    TemporaryKeys* keys = sculptApplication("sculptPaintBrushPreviewID").getTemporaryKeys();
    const akRES::ImageKey brush = akSupport::ci().get<akRES::Loader>()->createImageKey(name, 0);
    if (!brush)
        throw vxUtil::Error(1, "sculptPaintBrushPreviewID: no brush image \"%s\"", name.asChar());
    // Both sizes must be at least 1. This and the brush name are checked before the image is
    // allocated, so a bad request files no key.
    if (width < 1 || height < 1)
        throw vxUtil::Error(1, "sculptPaintBrushPreviewID: a preview of %d x %d pixels", width, height);
    vx::Reference<vxImage::Image> preview(new vxImage::TypedImage<vxImage::Byte4>());
    preview->resize(width, height);
    akDMG::paintBrushPreview(preview, colored(brush, color));
    const vxKRCache::Key<akRES::UniqueImageKeyData> key = vxKRCache::Key<akRES::UniqueImageKeyData>::create(preview);
    key.lockResource();
    return keys->addKey(TemporaryKeys::AnyKey(key));
}

bool sculptCheckIfBaked()
{
    // The same lookup makes sculptExportObjAsync choose its source, so true here means an export
    // would take the sculpt mesh.
    return akDMA::findSculptMesh() != nullptr;
}

// Works in two steps, each in its own context: first the document is edited, then the undo states
// are erased. The suppression spans both and is released at the end.
void sculptRevertToSkeleton()
{
    Application& application = sculptApplication("sculptRevertToSkeleton");
    CallInfoControl control(application);
    control.suppress();
    {
        // The braces end this context before the Const one below is opened. Deleting the sculpt
        // object and showing the body share it.
        akSupport::Context step(&application, akSupport::Context::Momentary);
        // The whole owning object is deleted, not just its mesh, so the sculpt pointer must not be
        // used afterwards.
        if (akDMD::SculptMesh* sculpt = akDMA::findSculptMesh())
            akSupport::ci().get<akDMD::Document>()->deleteObject(sculpt->owner());
        const akDMD::Skeleton* skeleton = akDMD::findSkeleton();
        if (auto* body = skeleton ? skeleton->owner()->findAttribute<akDMD::ImpTessellation>() : nullptr) {
            // The modification is made before the change and sent after it, so it goes out with
            // the body already unsuppressed.
            akDMD::TypedMod<akDMD::ImpTessellation> modification(body);
            body->setSupress(false);
            modification.send();
        }
    }
    {
        akSupport::Context look(&application, akSupport::Context::Const);
        // Erasing comes after the edit, when the sculpt object is already gone. Without a current
        // document there is no undo manager to ask and the step is skipped.
        if (Document* document = application.getCurrentDocument())
            document->undoManager()->eraseUndoStates();
    }
    control.release();
}

}  // namespace akUI
