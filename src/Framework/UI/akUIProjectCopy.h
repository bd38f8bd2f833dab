// akUI::ProjectCopy, the current document as its project file holds it,
// taken on the main thread and written on any.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/String/vxStringIString.h"
#include "Components/Image/defn/vxImageImage.h"
#include "Framework/PList/akPLSTDictionary.h"

#include <memory>

namespace akRES {
class ImageIO;
}
namespace vxOS {
class MemoryIOStream;
}

namespace akUI {

/// A save in halves, so that only what reads the document holds the main
/// thread: the takes copy what save() writes into memory (the thumbnail,
/// then the modules' metadata and the document's packets, each of which may
/// have a turn of the event loop to itself), and write() makes the project
/// file from the copy on any thread. After the takes the copy shares
/// nothing with the engine: it may go to a worker whole.
class ProjectCopy {
public:
    ProjectCopy();
    ~ProjectCopy();
    ProjectCopy(const ProjectCopy&) = delete;
    ProjectCopy& operator=(const ProjectCopy&) = delete;

    /// The current document's picture of `width` by `height` pixels
    /// (renderThumbnail); false without a document or a picture. Main
    /// thread, inside a document's context, its GL context current.
    bool takeThumbnail(int width, int height);
    /// The metadata the modules give (akPF::HeaderMetadataMsg) and the
    /// current data-model document's packets; false without a document or
    /// when the packet engine fails. Main thread, inside a document's
    /// context.
    bool takeDocument();
    /// Writes the project file `name` through the atomic save, its thumbnail
    /// encoded by `images`. False, leaving any file at `name` as it was,
    /// before both takes or for any failure. Any thread, one at a time.
    bool write(const vxString::IString& name, akRES::ImageIO& images) const;

private:
    vx::Reference<vxImage::Image> mThumbnail;
    vx::Reference<const akPLST::Dictionary> mMetadata;
    std::unique_ptr<vxOS::MemoryIOStream> mPackets;
};

}  // namespace akUI
