// akTXN::getSize, the bytes a value adds to an object's undo size.
#pragma once

namespace akPLST {
class Item;
}
namespace vxGeom {
class CompactMesh;
}
namespace vxImage {
class Image;
}

namespace akTXN {

/// Bytes per pixel x width x height, plus the image object itself; defined
/// with the image.
unsigned getSize(const vxImage::Image& image);
/// The mesh's getSizeInBytes(); defined with the compact mesh.
unsigned getSize(const vxGeom::CompactMesh& mesh);
/// Property lists are shared, never owned by one holder.
inline unsigned getSize(const akPLST::Item&)
{
    return 0;
}

}  // namespace akTXN
