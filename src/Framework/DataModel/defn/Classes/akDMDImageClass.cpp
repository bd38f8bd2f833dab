/*
 * Creates and checks objects with one Image and keeps a running total of image size in kilobytes.
 * addStats raises the total object by object and printStats prints it. clearStats has to run
 * between two counts, or their sums run together.
 */
#include "Framework/DataModel/defn/Classes/akDMDImageClass.h"

#include "Framework/DataModel/defn/Attributes/akDMDImage.h"
#include "Framework/DataModel/defn/Classes/akDMDAttributeTypes.h"
#include "Framework/DataModel/defn/akDMDObject.h"

#include <cstdio>

namespace akDMD {

namespace {

const vxString::CString s_imageClassName("qolm.ak.dmd.imageClass");

}  // namespace

ImageClass::ImageClass() : Class(s_imageClassName) {}

bool ImageClass::accepts(const vx::vector<Attribute*>& attributes) const
{
    return holdsExactly<Image>(attributes);
}

void ImageClass::addStats(Object* object)
{
    const Image* image = object->findAttribute<Image>();
    // Dividing by 256 gives kilobytes at 4 bytes per pixel: 1024 x 1024 adds 4096, while 15 x 15
    // adds 0, since the fraction is cut off. The product is 64-bit because 65536 x 65536 would
    // overflow a 32-bit int.
    if (const vxImage::Image* pixels = image ? image->pixels() : nullptr)
        mNumImageKBytes += static_cast<int>(static_cast<long long>(pixels->width()) * pixels->height() / 256);
}

void ImageClass::printStats()
{
    std::printf("    numImageKBytes: %d\n", mNumImageKBytes);
}

Object* ImageClass::onCreate(Creator& creator) const
{
    Object* object = Object::create(creator, this);
    object->addAttribute(creator, Image::create(creator, object));
    return object;
}

}  // namespace akDMD
