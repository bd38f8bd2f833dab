// akImageIO, the platform's image reader and writer: image files, PNG bytes
// and the application's standard folders.
#pragma once

#include "Components/Image/akRESImageIO.h"
#include "Framework/Platform/Image/akPictureDecode.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>

/// The application's akRES::ImageIO; register it under that type.
///
/// Folders follow the XDG base directory rules: a variable that is unset,
/// empty or relative counts as unset.
class akImageIO : public akRES::ImageIO {
public:
    /// The largest width and height of a PNG or JPEG picture that is read.
    static constexpr int MaxDimension = 16384;

    /// A file whose suffix is exactly "exr" goes to vxImage::loadEXR, which
    /// gives a float RGB image; its exception is reported on standard error
    /// and gives null. Any other file is decoded by its first bytes, PNG or
    /// JPEG, into an RGBA byte image, rows bottom first; null when it is
    /// neither, does not decode, or is larger than the file size bound.
    vx::Reference<vxImage::Image> load(const vxString::IString& path) override;
    /// A PNG file only: thumbnails are written as PNG.
    vx::Reference<vxImage::Image> loadThumbnail(const vxString::IString& path) override;
    /// Writes nothing and answers false.
    bool save(vx::Reference<vxImage::Image> image, const vxString::IString& path) override;

    /// The application's data folder, $XDG_DATA_HOME/Plasmor (by default
    /// ~/.local/share/Plasmor), which holds documents and projects too.
    vxString::IString getDocumentsDirectory() override;
    vxString::IString getAppSupportDirectory() override;
    /// vxOS::getTempDirectory().
    vxString::IString getTemporaryDirectory() override;
    /// $XDG_CONFIG_HOME/Plasmor (by default ~/.config/Plasmor), created with
    /// its missing parents (mode 0700) on every call.
    vxString::IString getPrefsDirectory() override;

    void createPNGData(vx::Reference<vxImage::Image> image, unsigned char*& data, unsigned int& size) override;
    /// Null also for a picture wider or taller than MaxDimension, refused
    /// before anything is allocated for it.
    vx::Reference<vxImage::Image> readPNGData(const unsigned char* data, unsigned int size) override;
    vx::Reference<vxImage::Image> readThumbnailPNGData(const unsigned char* data, unsigned int size) override;

    /// Decodes PNG bytes as readPNGData does, refusing a picture wider or
    /// taller than maxDimension (at most MaxDimension): for a caller that
    /// wants no more than a thumbnail.
    static vx::Reference<vxImage::Image> readPNG(const unsigned char* data, unsigned int size,
                                                 int maxDimension = MaxDimension);

    /// Decodes a complete JPEG file held in memory (grey, colour or CMYK)
    /// into a new RGBA image, rows bottom first, or null. Refused from its
    /// header, before anything is allocated for the picture: a side beyond
    /// maxDimension (at most MaxDimension) and more than
    /// JPEGMaxPixelsPerByte pixels for each byte of the file; refused too, a
    /// file that ends early. The decode ends, answering null, once `stop`
    /// (when given) turns true: set from another thread when nobody waits
    /// for the picture any more.
    static vx::Reference<vxImage::Image> readJPEG(const unsigned char* data, std::size_t size,
                                                  int maxDimension = MaxDimension,
                                                  const std::atomic<bool>* stop = nullptr);

    /// What decoding a picture takes, read from its file's header alone.
    struct DecodeCost {
        int width = 0;
        int height = 0;
        /// The most the decode holds at once: the RGBA picture it makes and
        /// the decoder's own buffers.
        std::uint64_t bytes = 0;
        /// Of those, what a JPEG of several scans keeps of its coefficients
        /// until the last, at full resolution whatever the size the picture
        /// is made at; 0 for a PNG and a JPEG of one scan.
        std::uint64_t coefficientBytes = 0;
    };
    /// The costs of the decoders here; none for bytes of another format, a
    /// damaged header, a side of 0 or beyond MaxDimension, or a JPEG of more
    /// than JPEGMaxPixelsPerByte pixels for each byte of its file.
    /// A PNG's, from its chunks up to its pixels: its decode holds the
    /// picture and a few rows; a PNG whose pixels its bytes cannot unpack to
    /// is refused as its decode refuses it.
    static std::optional<DecodeCost> pngDecodeCost(const unsigned char* data, std::size_t size);
    /// A JPEG's, from its markers up to its first scan. A file whose first
    /// scan holds only part of the picture (a progressive one, or one scan a
    /// component) is decoded from every coefficient of the picture, kept
    /// until the last scan: two bytes a pixel of each component at its own
    /// resolution, on top of the picture.
    static std::optional<DecodeCost> jpegDecodeCost(const unsigned char* data, std::size_t size);

    /// A Huffman-coded JPEG spends at least a bit on every 8 x 8 block of its
    /// full-resolution channel, 512 pixels a byte; a file claiming twice that
    /// is damaged or made to exhaust memory. The rare real file beyond it,
    /// an arithmetic-coded flat picture, is refused with it.
    static constexpr std::size_t JPEGMaxPixelsPerByte = 1024;

private:
    /// The cost of decoding bytes of `format` whole, from the header the
    /// decoder itself reads; none for bytes it would refuse.
    static std::optional<DecodeCost> decodeCost(const unsigned char* data, std::size_t size,
                                                akPictureDecode::Format format);
    /// The picture of `header` decoded whole, rows bottom first; null when
    /// it does not decode or memory is short.
    static vx::Reference<vxImage::Image> decodeWhole(const unsigned char* data, std::size_t size,
                                                     const akPictureDecode::Header& header,
                                                     const std::atomic<bool>* stop = nullptr);
};
