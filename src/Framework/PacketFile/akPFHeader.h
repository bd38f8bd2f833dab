// akPF::Header, the raw header at the start of every project file.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/String/vxStringCString.h"
#include "Components/Image/defn/vxImageImage.h"
#include "Framework/PList/akPLSTDictionary.h"

#include <cstdint>
#include <memory>

class ioBufferedStreamInput;
class ioBufferedStreamOutput;

namespace akRES {
class ImageIO;
}

namespace akPF {

/// The header is read without the packet-file engine, so that a project's
/// preview and metadata can be shown, and a file checked, without reading the
/// document. Its byte layout is beside the code, in akPFHeader.cpp.
///
/// States: empty (constructed or reset), defaulted (setDefaults), initialized
/// for saving (initializeWithMetadata, initializeWithHeader) or initialized
/// from a file (initialize). Saving needs an initialized header.
///
/// getMetadata and getPreview are const but decode on first use and cache:
/// one thread at a time per header. Both, and initializeWithMetadata, find
/// the image service (akRES::ImageIO) in the current call information.
class Header {
public:
    Header();
    ~Header();

    Header(const Header&) = delete;
    Header& operator=(const Header&) = delete;

    /// Back to empty: no magic, time 0, no preview, no name, no metadata,
    /// version 0.0.0, every flag false.
    void reset();
    /// reset(), then this system's magic, the current time, product name and
    /// version, uncompressed and checksummed; not initialized.
    void setDefaults();

    /// Fills the header for saving: the preview must be an RGBA image (pixel
    /// type 1) that encodes as PNG; `metadata` may be null. False, leaving
    /// the header defaulted, otherwise.
    bool initializeWithMetadata(vx::Reference<vxImage::Image> preview, vx::Reference<const akPLST::Dictionary> metadata,
                                bool compressed);
    /// The same with the preview encoded by `images`: off the main thread,
    /// where the call information is not the caller's.
    bool initializeWithMetadata(vx::Reference<vxImage::Image> preview, vx::Reference<const akPLST::Dictionary> metadata,
                                bool compressed, akRES::ImageIO* images);
    /// Fills the header for saving a copy of `other`: its preview and
    /// metadata, with this system's time, name, version and checksum flag.
    bool initializeWithHeader(const Header& other, bool compressed);
    /// Reads the header from the start of `in`. False for anything that is
    /// not a complete, well-formed header; the fields read so far are kept.
    bool initialize(ioBufferedStreamInput& in);

    bool isInitialized() const;
    bool isCompressed() const;
    bool isChecksummed() const;

    /// Writes the header fields in file order. False when the stream fails,
    /// and, writing nothing, for a header without preview bytes, which no
    /// reader accepts.
    bool write(ioBufferedStreamOutput& out) const;

    /// The dictionary set for saving, or the file's metadata decoded on first
    /// use; null when there is none or it does not decode.
    vx::Reference<const akPLST::Dictionary> getMetadata() const;
    /// The image set for saving, or the file's PNG bytes decoded on first use
    /// as a thumbnail: null beyond akRES::ImageIO::MaxThumbnailDimension.
    vx::Reference<vxImage::Image> getPreview() const;

    /// The preview's PNG bytes, as set for saving or read.
    const vx::vector<unsigned char>& getPreviewPNG() const;
    /// Where the preview's PNG bytes start in the file (28) for a header read
    /// from a file, else -1; and their length.
    int getPreviewPNGDataOffset() const;
    int getPreviewPNGDataSize() const;

    std::int64_t getSaveTime() const;
    vxString::CString getProductName() const;
    int getVersionMajor() const;
    int getVersionMinor() const;
    int getVersionRevision() const;

    /// "kpf", without a dot.
    static vxString::CString getNativeFileExtension();

private:
    struct HeaderImpl;
    std::unique_ptr<HeaderImpl> mImpl;
};

}  // namespace akPF
