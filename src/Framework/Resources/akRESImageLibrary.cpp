/*
 * Builds image records and name-keyed image tables from a list, and folds one table into another.
 */
#include "Framework/Resources/akRESImageLibrary.h"

#include "Framework/Resources/akRESMerge.h"

namespace akRES {

Image::Image(const vxString::CString& libraryName, const vxString::CString& name, const vxString::CString& fileName,
             const vxString::CString& thumbnailFileName)
    : mLibraryName(libraryName), mName(name), mFileName(fileName), mThumbnailFileName(thumbnailFileName)
{
}

ImageLibrary::ImageLibrary(const vxString::CString& name, const vx::vector<vx::Reference<Image>>& images)
    : mName(name), mImages(mergeImpl::asMap<ImageMap>(images))
{
}

void ImageLibrary::merge(ImageLibrary& other)
{
    // Merging empties its source, so without this test a library merged with itself could lose its
    // own images.
    if (&other != this)
        mergeImpl::AddNewEntries(mImages, other.mImages);
}

}  // namespace akRES
