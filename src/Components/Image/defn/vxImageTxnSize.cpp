// The undo size of an image, declared with the transaction engine's other
// value sizes so that its templates find it by name.
#include "Framework/Transaction/IO/akTXNGetSize.h"

#include "Components/Image/defn/vxImageImage.h"

namespace akTXN {

unsigned getSize(const vxImage::Image& image)
{
    return static_cast<unsigned>(image.sizeofPixel()) * static_cast<unsigned>(image.width()) *
               static_cast<unsigned>(image.height()) +
           static_cast<unsigned>(sizeof(vxImage::Image));
}

}  // namespace akTXN
