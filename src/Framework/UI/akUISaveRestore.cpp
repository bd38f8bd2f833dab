/*
 * Moves projects between the running application and project files, and makes the picture stored
 * with them. Saving goes through a ProjectCopy, which takes the thumbnail and the document before
 * it writes; opening and importing may first ask the user for a path, then read the file through
 * akDMD with a fresh akPF::Header. Nothing is kept between calls, and each service is looked up
 * again in the current call information.
 */
#include "Framework/UI/akUISaveRestore.h"

#include "Components/Base/OS/vxOSFilename.h"
#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Components/Image/akRESImageIO.h"
#include "Framework/DataModel/defn/PacketFile/akDMDProject.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/DataModel/gui/akDMGDefault3DPipeline.h"
#include "Framework/Graphics/akGRDrawSettings.h"
#include "Framework/PacketFile/akPFHeader.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportEnv.h"
#include "Framework/Transaction/akTXNManager.h"
#include "Framework/UI/akUICameraAnimation.h"
#include "Framework/UI/akUICameraControls.h"
#include "Framework/UI/akUIDocument.h"
#include "Framework/UI/akUIFactory.h"
#include "Framework/UI/akUIFileDialog.h"
#include "Framework/UI/akUIOperationCallbacks.h"
#include "Framework/UI/akUIProjectCopy.h"
#include "Framework/UI/akUIScreenPhotographer.h"

namespace akUI {

namespace {

using akGR::DrawSettings;

// The generic thumbnail: the pipeline's own settings without the background
// and, unless asked for, without the x-ray passes.
vx::Reference<vxImage::Image> photographThumbnail(int width, int height)
{
    auto* pipeline = static_cast<akDMG::Default3DPipeline*>(akSupport::ci().get<akDMG::GraphicsPipeline>());
    if (!pipeline)
        return nullptr;
    // ScreenPhotographer takes its settings from the pipeline when the shot starts, so the
    // thumbnail's settings must be in place before takeSnapshot and the kept ones go back after
    // it. A return added in between would leave the pipeline with the thumbnail's settings.
    const DrawSettings kept = pipeline->getDrawSettings();
    DrawSettings thumbnail = kept;
    thumbnail.setEnabled(DrawSettings::kBackground, false);
    if (!akSupport::env(akSupport::kEnvThumbnailWantXray))
        for (DrawSettings::SceneItem item : {DrawSettings::kXRay, DrawSettings::kOnTop, DrawSettings::kBillboards})
            thumbnail.setEnabled(item, false);
    pipeline->setDrawSettings(thumbnail);
    ScreenPhotographer photographer(width, height, false, false);
    photographer.takeSnapshot();
    pipeline->setDrawSettings(kept);
    return photographer.getSnapshot();
}

// Asks the user for a project to open; `name` becomes the path picked, empty
// when the user picked none.
bool openProjectRequest(vxString::IString& name)
{
    Factory* factory = akSupport::ci().get<Factory>();
    // A missing factory counts as a missing dialog: false, with `name` untouched. Once the dialog
    // has run, `name` is overwritten whatever the answer.
    vx::Reference<FileDialog> dialog = factory ? factory->fileDialog() : nullptr;
    if (!dialog)
        return false;
    vxString::CString kind = akPF::Header::getNativeFileExtension();
    kind.toUpperCase();
    FileDialog::Filter filter;
    filter.description.format("%s files", kind.asChar());
    filter.extensions.push_back(vxString::IString(akPF::Header::getNativeFileExtension(), vxString::UTF8));
    dialog->setSaveMode(false);
    dialog->setFilter(filter);
    vxOS::Filename file;
    const bool picked = dialog->select(file);
    name = file.fullname();
    return picked;
}

// Runs later as a callback, so it takes no arguments and works out the camera's goal from the
// scene as it is then.
void frameImportedScene()
{
    new CameraTransition(computeRecomposition(false), 0.5);
}

}  // namespace

vx::Reference<vxImage::Image> renderThumbnail(int width, int height)
{
    akSupport::CallInfo& info = akSupport::ci();
    Application* application = info.get<Application>();
    Document* document = application ? application->getCurrentDocument() : nullptr;
    if (!document)
        return nullptr;
    // Begin and end stay paired because the only early return comes before them. When
    // photographThumbnail draws, ScreenPhotographer sends the same two signals around its own
    // drawing, so listeners see those pairs nested inside this one.
    document->sigOffscreenRenderBegin.send(document);
    RenderThumbnailMsg message(width, height);
    if (akSupport::Broadcaster* broadcaster = info.get<akSupport::Broadcaster>())
        broadcaster->broadcast(message);
    vx::Reference<vxImage::Image> image = message.getImage();
    if (!image)
        image = photographThumbnail(width, height);
    document->sigOffscreenRenderEnd.send(document);
    return image;
}

bool save(const vxString::IString& name, int width, int height)
{
    akSupport::CallInfo& info = akSupport::ci();
    akRES::ImageIO* images = info.get<akRES::ImageIO>();
    if (!info.get<akDMD::Document>() || name.isEmpty() || !images)
        return false;
    // The first step to fail ends the chain, so write is reached only with both a thumbnail and a
    // document in the copy.
    ProjectCopy copy;
    return copy.takeThumbnail(width, height) && copy.takeDocument() && copy.write(name, *images);
}

bool saveAs(const vxString::IString& name, int width, int height)
{
    return !name.isEmpty() && save(name, width, height);
}

bool restore(akTXN::Manager*& manager, akDMD::Document*& document, vxString::IString& name, bool ask)
{
    // Cleared before the dialog, so that a cancelled pick also leaves both outputs null.
    manager = nullptr;
    document = nullptr;
    if (ask && !openProjectRequest(name))
        return false;
    akPF::Header header;
    return akDMD::restore(manager, document, header, name);
}

bool import(akTXN::Manager& manager, Document* document, akDMD::Document* model)
{
    vxString::IString name;
    if (!openProjectRequest(name))
        return false;
    return import(manager, document, model, name);
}

bool import(akTXN::Manager& manager, Document*, akDMD::Document* model, const vxString::IString& name)
{
    // The camera move is queued only once the import has succeeded. Without an OperationCallbacks
    // service the import still returns true, but no move is queued.
    akPF::Header header;
    if (!akDMD::import(manager, model, header, name))
        return false;
    // After the draw data has caught up with the imported objects, so that the
    // scene's box includes them.
    if (OperationCallbacks* callbacks = akSupport::ci().get<OperationCallbacks>())
        callbacks->second().signal.addCallback(new vxRTB::FunctionVoidGlobal(&frameImportedScene));
    return true;
}

vx::Reference<vxImage::Image> readThumbnail(const vxString::IString& name)
{
    akPF::Header header;
    if (!akDMD::readHeader(header, name))
        return nullptr;
    return header.getPreview();
}

bool readThumbnailPNGInfo(const vxString::IString& name, int& offset, int& size)
{
    akPF::Header header;
    if (!akDMD::readHeader(header, name))
        return false;
    // Written only after the header has read, which keeps the caller's values intact on failure.
    offset = header.getPreviewPNGDataOffset();
    size = header.getPreviewPNGDataSize();
    return true;
}

}  // namespace akUI
