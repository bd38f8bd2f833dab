/*
 * Wraps GEGL nodes as pictures that are computed only on demand. Each operation makes a new graph
 * with one node and links it through setInput, which also stores a shared pointer to the source's
 * graph, so a chain stays alive as long as its last picture. Pixels are worked out only when
 * `render` is called. Null pictures pass through the operations as null, so chains need no checks
 * in between.
 */
#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomImage.h"

#include <QImage>

#include <gegl.h>

#include <mutex>
#include <vector>

// Owns the root, which in turn owns the node that a picture's mNode points to; that raw pointer is
// valid only while the picture's mGraph is held. Copying is off because two copies would release
// the same root.
struct vornPhotoRoomImage::Graph {
    Graph() : root(gegl_node_new()) {}
    // The body runs before the members are destroyed, so this graph's node goes first and its
    // sources after.
    ~Graph() { g_object_unref(root); }
    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;

    GeglNode* root;
    // Graphs whose nodes feed this one's; released after it.
    std::vector<std::shared_ptr<Graph>> sources;
};

namespace {

// Must match the memory layout of Format_RGBA8888, which `render` fills.
const Babl* photoRoomImageFormat()
{
    return babl_format("R'G'B'A u8");
}

// What pictures enter the graph as. Not 8-bit: the first time the
// colour-format library converts many 8-bit pixels it builds a table of all
// sixteen million 8-bit colours, a quarter of a gigabyte, on every one of
// the graph's threads that meets the conversion at once, which held a
// session's first picture for seconds (tens on a busy machine).
const Babl* photoRoomInputFormat()
{
    // Must match the memory layout of Format_RGBA32FPx4 in fromImage: four floats a pixel, alpha
    // not multiplied in.
    return babl_format("R'G'B'A float");
}

}  // namespace

// Threads that arrive during the first call wait until it is done, so none uses a half-started
// library.
void vornPhotoRoomImage::initializeLibrary()
{
    static std::once_flag once;
    // Never shut down: its worker threads and caches live as long as the
    // process, and shutting down unloads the colour-format modules whose
    // tables it still points at.
    std::call_once(once, [] { gegl_init(nullptr, nullptr); });
}

vornPhotoRoomImage vornPhotoRoomImage::fromOperation(const QString& operation)
{
    initializeLibrary();
    // Only meaningful after the start above, which registers the operations.
    if (!gegl_has_operation(operation.toUtf8().constData()))
        return {};
    vornPhotoRoomImage image;
    image.mGraph = std::make_shared<Graph>();
    image.mNode = gegl_node_new_child(image.mGraph->root, "operation", operation.toUtf8().constData(), nullptr);
    return image;
}

vornPhotoRoomImage vornPhotoRoomImage::fromImage(const QImage& picture)
{
    if (picture.isNull())
        return {};
    initializeLibrary();
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA32FPx4);
    const GeglRectangle rect{0, 0, rgba.width(), rgba.height()};
    GeglBuffer* buffer = gegl_buffer_new(&rect, photoRoomInputFormat());
    // The pixels are copied into the buffer, so `rgba` may go at return. The row length is passed
    // because QImage decides it.
    gegl_buffer_set(buffer, &rect, 0, photoRoomInputFormat(), rgba.constBits(), int(rgba.bytesPerLine()));
    vornPhotoRoomImage image = fromOperation(QStringLiteral("gegl:buffer-source"));
    gegl_node_set(image.mNode, "buffer", buffer, nullptr);
    g_object_unref(buffer);
    return image;
}

vornPhotoRoomImage vornPhotoRoomImage::fromFile(const QString& path)
{
    const QImage picture(path);
    return fromImage(picture);
}

// Has no bounds, so it must be cropped before `render` gives anything.
vornPhotoRoomImage vornPhotoRoomImage::filled(double red, double green, double blue, double alpha)
{
    vornPhotoRoomImage image = fromOperation(QStringLiteral("gegl:color"));
    GeglColor* color = gegl_color_new(nullptr);
    const double components[4] = {red, green, blue, alpha};
    gegl_color_set_pixel(color, babl_format("R'G'B'A double"), components);
    gegl_node_set(image.mNode, "value", color, nullptr);
    g_object_unref(color);
    return image;
}

bool vornPhotoRoomImage::isInfinite() const
{
    if (!mNode)
        return false;
    const GeglRectangle box = gegl_node_get_bounding_box(mNode);
    return gegl_rectangle_is_infinite_plane(&box);
}

// For an infinite picture this is a box of huge but finite numbers; ask isInfinite first.
QRectF vornPhotoRoomImage::extent() const
{
    if (!mNode)
        return {};
    const GeglRectangle box = gegl_node_get_bounding_box(mNode);
    return QRectF(box.x, box.y, box.width, box.height);
}

bool vornPhotoRoomImage::hasInputPad(const char* pad) const
{
    return mNode && gegl_node_has_pad(mNode, pad);
}

// Without the stored graph the source's node would be freed once its picture goes. Copies of a
// picture share one graph, so this changes them all. Never feed a picture into its own chain: the
// shared pointers would form a ring and never be released.
void vornPhotoRoomImage::setInput(const char* pad, const vornPhotoRoomImage& source)
{
    if (!mNode || !source.mNode)
        return;
    gegl_node_connect_from(mNode, pad, source.mNode, "output");
    mGraph->sources.push_back(source.mGraph);
}

namespace {

// Null when the input is null or the operation is missing, so callers check before setting
// properties.
vornPhotoRoomImage photoRoomImageApply(const vornPhotoRoomImage& input, const char* operation)
{
    if (input.isNull())
        return {};
    vornPhotoRoomImage result = vornPhotoRoomImage::fromOperation(QString::fromLatin1(operation));
    result.setInput("input", input);
    return result;
}

}  // namespace

vornPhotoRoomImage vornPhotoRoomImage::cropped(const QRectF& rect) const
{
    vornPhotoRoomImage result = photoRoomImageApply(*this, "gegl:crop");
    // These go through C variable arguments without conversion, so each must already be a double,
    // as the properties are.
    if (!result.isNull())
        gegl_node_set(result.mNode, "x", rect.x(), "y", rect.y(), "width", rect.width(), "height", rect.height(),
                      nullptr);
    return result;
}

// Scales about (0, 0), not the picture's corner: at 0.5 the point (100, 40) moves to (50, 20).
vornPhotoRoomImage vornPhotoRoomImage::scaled(double factor) const
{
    vornPhotoRoomImage result = photoRoomImageApply(*this, "gegl:scale-ratio");
    if (!result.isNull())
        gegl_node_set(result.mNode, "x", factor, "y", factor, "origin-x", 0.0, "origin-y", 0.0, nullptr);
    return result;
}

vornPhotoRoomImage vornPhotoRoomImage::translated(double dx, double dy) const
{
    vornPhotoRoomImage result = photoRoomImageApply(*this, "gegl:translate");
    if (!result.isNull())
        gegl_node_set(result.mNode, "x", dx, "y", dy, nullptr);
    return result;
}

// Turns about (0, 0), so (x, y) goes to (y, -x) and a 200 by 100 picture at the origin ends up
// above it, with y from -200 to 0; translated(0, 200) brings it back.
vornPhotoRoomImage vornPhotoRoomImage::rotatedQuarterTurn() const
{
    vornPhotoRoomImage result = photoRoomImageApply(*this, "gegl:rotate");
    if (!result.isNull())
        gegl_node_set(result.mNode, "degrees", 90.0, "origin-x", 0.0, "origin-y", 0.0, nullptr);
    return result;
}

// A null picture counts as nothing there, so the other one is returned without a new node.
vornPhotoRoomImage vornPhotoRoomImage::over(const vornPhotoRoomImage& background) const
{
    if (isNull())
        return background;
    if (background.isNull())
        return *this;
    vornPhotoRoomImage result = fromOperation(QStringLiteral("gegl:over"));
    result.setInput("input", background);
    result.setInput("aux", *this);
    return result;
}

QImage vornPhotoRoomImage::render() const
{
    // The infinite case must be ruled out before the box is used as an image size.
    if (!mNode || isInfinite())
        return {};
    const GeglRectangle box = gegl_node_get_bounding_box(mNode);
    if (box.width <= 0 || box.height <= 0)
        return {};
    QImage picture(box.width, box.height, QImage::Format_RGBA8888);
    if (picture.isNull())
        return {};
    // The box's corner lands on the first pixel, so the image loses its position; take that from
    // `extent`. The whole chain is computed in this call, on the calling thread.
    gegl_node_blit(mNode, 1.0, &box, photoRoomImageFormat(), picture.bits(), int(picture.bytesPerLine()),
                   GEGL_BLIT_DEFAULT);
    return picture;
}
