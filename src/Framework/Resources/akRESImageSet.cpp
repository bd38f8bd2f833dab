/*
 * Keeps image items in order and joins two sets by appending.
 */
#include "Framework/Resources/akRESImageSet.h"

namespace akRES {

ImageSet::ImageSet(const vxString::CString& name, vx::vector<ImageItem>& items) : mName(name)
{
    mItems.swap(items);
}

void ImageSet::merge(ImageSet& other)
{
    // Appending to mItems while walking it would invalidate the loop's iterators.
    if (&other == this)
        return;
    for (const ImageItem& item : other.mItems)
        mItems.push_back(item);
    other.mItems.clear();
}

}  // namespace akRES
