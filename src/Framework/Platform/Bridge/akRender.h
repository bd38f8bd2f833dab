// akRender, the screens' offscreen pictures of the current document, and
// akPixelBuffer, a caller's memory that such a picture is copied into.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

class QImage;

/// A caller's 32-bit picture in memory: `height` rows of `width` pixels of
/// four bytes, the top row at `baseAddress`, each row `bytesPerRow` bytes
/// after the one above it (at least width × 4; the rest of a row is padding
/// that nobody writes).
struct akPixelBuffer {
    void* baseAddress = nullptr;
    int width = 0;
    int height = 0;
    std::size_t bytesPerRow = 0;
};

/// A picture on its way (akRender::renderImageWhenDrawn), owned by whoever
/// asked for it. Deleting it ends it at once, its buffers given back; the
/// end of the document it draws ends it too, as the document's services go.
/// Nothing lands after either.
class akPendingRender {
public:
    virtual ~akPendingRender() = default;
};

/// Every picture is one akUI::ScreenPhotographer snapshot of the current
/// document: the document camera, the graphics pipeline's current draw
/// settings, pixels that nothing covers fully transparent. Only scene item 0,
/// the background, is switched here, and the draw settings and the document
/// camera are always put back as they were, also when the picture throws.
/// `multisample` asks for four samples where the GL context offers them.
/// A picture that cannot be taken (no document, a size that is not positive,
/// a buffer the GL context cannot make) is a null image.
///
/// Main thread only, with the document's GL context current. The render
/// functions open a Const context on the platform's application, so the
/// document is neither changed nor redrawn on screen because of them; they
/// throw std::logic_error while no application is set.
class akRender {
public:
    /// An upright RGBA picture of width × height, with or without the
    /// background, in the caller's engine context.
    static QImage imageWithMultisampling(bool multisample, int width, int height, bool includeBackground);

    /// imageWithMultisampling in a Const context; without the background
    /// unless asked for.
    static QImage renderImageWithMultisampling(bool multisample, int width, int height, bool includeBackground = false);

    /// renderImageWithMultisampling(multisample, width, height) without
    /// waiting for the GL and without holding the thread for long: once the
    /// draw system is prepared (now, or on a later turn), the figure is
    /// handed to the GL a slice per turn (akUI::ScreenPhotographer), and
    /// `landed` gets the picture on a later turn of the event loop, once the
    /// GL says it has drawn it (asked every few milliseconds; on the next
    /// turn where the context offers no fences) and it is read back a band
    /// of rows per turn, or a null image when none could be taken. The
    /// answer is the caller's to keep while it wants the picture; `landed`
    /// may delete it. A caller that asks anew deletes the earlier one first,
    /// so that the new picture takes the earlier one's buffers.
    [[nodiscard]] static std::unique_ptr<akPendingRender>
    renderImageWhenDrawn(bool multisample, int width, int height, std::function<void(const QImage&)> landed);

    /// A picture without the background from a fixed direction, the
    /// selection (or without one the scene) fitted into it: view type 0
    /// looks along (0, 1, 0), 1 along (-1, 0, 0), 2 along (0, 0, -1). The
    /// document camera is turned for the picture in one camera modification
    /// and set back in a second. Throws std::invalid_argument for any other
    /// view type, before anything is touched. An int in the last place
    /// selects this form, a bool the one above.
    static QImage renderImageWithMultisampling(bool multisample, int width, int height, int viewType);

    /// Copies a picture of width × height under the current draw settings
    /// into the buffer, top row first, each pixel blue, green, red, alpha.
    /// Throws std::invalid_argument, before drawing and without writing
    /// anything, for a buffer without a base address, of another size than
    /// width × height, or with rows shorter than width × 4 bytes. False, with
    /// nothing written, when no picture could be taken.
    static bool renderBufferWithMultisampling(bool multisample, const akPixelBuffer& buffer, int width, int height);
};
