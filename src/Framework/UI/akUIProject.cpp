/*
 * Moves the current document to and from project files. Saving takes the document and the modules'
 * metadata from the services of the current call information, builds a header around a preview
 * picture and hands both to akDMD::save. Importing adds a picked project to the current document
 * through the undo manager's data-model manager, while restoring fills in a manager and a document
 * for the caller. Failures come back as false.
 */
#include "Framework/UI/akUIProject.h"

#include "Components/Base/OS/vxOSFilename.h"
#include "Components/Image/defn/vxImageTypedImage.h"
#include "Framework/DataModel/defn/PacketFile/akDMDProject.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/PacketFile/akPFHeader.h"
#include "Framework/PacketFile/akPFHeaderMetadataMsg.h"
#include "Framework/Support/akSupportBroadcaster.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/UI/akUIFactory.h"
#include "Framework/UI/akUIFileDialog.h"
#include "Framework/UI/akUIUndoManager.h"

namespace akUI {

namespace {

// Off-screen thumbnails are not rendered yet: the preview is a plain
// opaque picture of the asked size.
vx::Reference<vxImage::Image> plainPreview(int width, int height)
{
    vx::Reference<vxImage::ImageRGBA> image(new vxImage::ImageRGBA);
    // A zero or negative side becomes 1, so 0 by 50 gives a 1 by 50 picture and the header gets an
    // image with at least one pixel.
    image->resize(width > 0 ? width : 1, height > 0 ? height : 1);
    for (int i = 0; i < image->width() * image->height(); ++i)
        image->pixels()[i] = {178, 178, 178, 255};
    return image;
}

}  // namespace

bool save(const vxString::IString& name, int width, int height)
{
    akSupport::CallInfo& info = akSupport::ci();
    akDMD::Document* document = info.get<akDMD::Document>();
    if (!document || name.isEmpty())
        return false;
    akPF::HeaderMetadataMsg metadata;
    // Without a broadcaster the save goes on with the message as constructed; only the document
    // and the name are required.
    if (akSupport::Broadcaster* broadcaster = info.get<akSupport::Broadcaster>())
        broadcaster->broadcast(metadata);
    akPF::Header header;
    if (!header.initializeWithMetadata(plainPreview(width, height), metadata.getMetadata(), false))
        return false;
    return akDMD::save(document, header, name);
}

bool saveAs(const vxString::CString& name, int width, int height)
{
    if (name.isEmpty())
        return false;
    return save(vxString::IString(name.asChar(), vxString::UTF8), width, height);
}

namespace {

// The project the user picks, or false when cancelled.
bool pickProject(vxString::IString& name)
{
    Factory* factory = akSupport::ci().get<Factory>();
    if (!factory)
        return false;
    vx::Reference<FileDialog> dialog = factory->fileDialog();
    vxOS::Filename file;
    if (!dialog || !dialog->select(file))
        return false;
    // Written only after a pick, so a cancelled dialog leaves the caller's name as it was.
    name = file.fullname();
    return true;
}

}  // namespace

bool import()
{
    akSupport::CallInfo& info = akSupport::ci();
    akDMD::Document* document = info.get<akDMD::Document>();
    UndoManager* undo = info.get<UndoManager>();
    vxString::IString name;
    // The dialog comes last in this test, so the user is not asked for a file that has nowhere to
    // go.
    if (!document || !undo || !pickProject(name))
        return false;
    akPF::Header header;
    return akDMD::import(*undo->getDataModelManager(), document, header, name);
}

bool restore(akTXN::Manager*& manager, akDMD::Document*& document, vxString::IString& name, bool ask)
{
    // Cleared before the dialog, so a cancelled restore gives null pointers and not the caller's
    // old values.
    manager = nullptr;
    document = nullptr;
    if (ask && !pickProject(name))
        return false;
    akPF::Header header;
    if (!akDMD::restore(manager, document, header, name))
        return false;
    // A read that succeeds without giving a document counts as a failure. The caller owns nothing
    // after false, so the manager is deleted here.
    if (!document) {
        delete manager;
        manager = nullptr;
        return false;
    }
    return true;
}

}  // namespace akUI
