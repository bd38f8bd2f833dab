// vornPhotoRoomImage, the render room's lazy pictures over the image graph.
#pragma once

#include <QRectF>
#include <QString>

#include <memory>

class QImage;
struct _GeglNode;

/// A picture that is computed only when rendered: the output of one node of
/// the image graph library, with every node it reads kept alive. Its extent
/// may be infinite (a generator). Coordinates are pixels, y down. Each
/// picture owns its graph, so pictures made on different threads never
/// share one; a picture itself is used from one thread at a time.
class vornPhotoRoomImage {
public:
    /// The null picture.
    vornPhotoRoomImage() = default;

    /// Starts the image graph library once per process; every factory below
    /// calls it. While startLibraryAway's start runs, it waits for it.
    static void initializeLibrary();
    /// Starts the library on a thread of its own, once per process: it
    /// loads its modules for about a second, which a screen about to need it
    /// should not spend on the window's thread.
    static void startLibraryAway();

    static vornPhotoRoomImage fromImage(const QImage& image);
    /// Null when the file cannot be read as a picture.
    static vornPhotoRoomImage fromFile(const QString& path);
    /// Red, green, blue, alpha from 0 to 1, everywhere (infinite).
    static vornPhotoRoomImage filled(double red, double green, double blue, double alpha);
    /// A new node of the named graph operation (for example "gegl:crop"),
    /// with its defaults and nothing on its input pads; null when the
    /// library has no such operation.
    static vornPhotoRoomImage fromOperation(const QString& operation);

    bool isNull() const { return !mNode; }
    bool isInfinite() const;
    /// Empty for the null picture.
    QRectF extent() const;

    vornPhotoRoomImage cropped(const QRectF& rect) const;
    vornPhotoRoomImage scaled(double factor) const;
    vornPhotoRoomImage translated(double dx, double dy) const;
    /// A quarter turn, counter-clockwise as seen on screen.
    vornPhotoRoomImage rotatedQuarterTurn() const;
    /// This picture laid over `background` (source over).
    vornPhotoRoomImage over(const vornPhotoRoomImage& background) const;

    /// The picture over its extent as straight-alpha RGBA; null for a null,
    /// empty or infinite picture.
    QImage render() const;

    /// The operation's node, whose properties the filter stacks set.
    _GeglNode* node() const { return mNode; }
    bool hasInputPad(const char* pad) const;
    /// Feeds `source` into this node's pad; this picture keeps it alive.
    void setInput(const char* pad, const vornPhotoRoomImage& source);

private:
    struct Graph;
    std::shared_ptr<Graph> mGraph;
    _GeglNode* mNode = nullptr;
};
