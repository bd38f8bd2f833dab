// akRES::ImageItem and akRES::ImageSet, the images of one interface element
// in its states.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/String/vxStringCString.h"

namespace akRES {

/// A state ("default", "highlight", "selected", "unavail", "avail", "hover")
/// and the name of its image in the library's unnamed image library.
class ImageItem {
public:
    ImageItem() = default;
    ImageItem(const vxString::CString& type, const vxString::CString& name) : mType(type), mName(name) {}

    const vxString::CString& type() const { return mType; }
    const vxString::CString& name() const { return mName; }

private:
    vxString::CString mType;
    vxString::CString mName;
};

/// Image items in file order; lookups take the first item of a type.
class ImageSet : public vx::ReferenceCount {
public:
    /// Takes the items over, leaving `items` empty.
    ImageSet(const vxString::CString& name, vx::vector<ImageItem>& items);

    const vxString::CString& name() const { return mName; }
    const vx::vector<ImageItem>& imageItems() const { return mItems; }

    /// Appends all of the other's items, duplicates included, so that the
    /// items held first keep winning; the other is left empty.
    void merge(ImageSet& other);

private:
    vxString::CString mName;
    vx::vector<ImageItem> mItems;
};

}  // namespace akRES
