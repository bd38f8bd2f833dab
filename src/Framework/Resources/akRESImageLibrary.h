// akRES::Image and akRES::ImageLibrary, the named image files of a resource
// library.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/String/vxStringCString.h"

namespace akRES {

/// One image file of a library: its file name is relative to the folder of
/// its resource library; the thumbnail's name is empty when it has none.
class Image : public vx::ReferenceCount {
public:
    Image(const vxString::CString& libraryName, const vxString::CString& name, const vxString::CString& fileName,
          const vxString::CString& thumbnailFileName);

    /// The name of the image library that holds it.
    const vxString::CString& libraryName() const { return mLibraryName; }
    const vxString::CString& name() const { return mName; }
    const vxString::CString& fileName() const { return mFileName; }
    const vxString::CString& thumbnailFileName() const { return mThumbnailFileName; }

private:
    vxString::CString mLibraryName;
    vxString::CString mName;
    vxString::CString mFileName;
    vxString::CString mThumbnailFileName;
};

/// Images by name. The image library named "" is a resource library's
/// unnamed one, which two-part resource names and image sets use.
class ImageLibrary : public vx::ReferenceCount {
public:
    using ImageMap = vx::map<vxString::CString, vx::Reference<Image>>;

    /// A later image of a name replaces an earlier one.
    ImageLibrary(const vxString::CString& name, const vx::vector<vx::Reference<Image>>& images);

    const vxString::CString& name() const { return mName; }
    const ImageMap& images() const { return mImages; }

    /// Takes over the other's images whose names are new here, keeping the
    /// ones already held; the other is left empty.
    void merge(ImageLibrary& other);

private:
    vxString::CString mName;
    ImageMap mImages;
};

}  // namespace akRES
