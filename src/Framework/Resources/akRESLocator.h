// akRES::Locator, the walk of one resource name down a library map.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/String/vxStringCString.h"
#include "Framework/Resources/akRESLibrary.h"

namespace akRES {

/// Resolves a resource name against a library map that it does not own.
/// A name is cut at '/' with empty parts dropped, so "MNP//Point_Pose",
/// "MNP/Point_Pose" and "/MNP/Point_Pose/" are one name. Every lookup first
/// clears what an earlier one found, then fills the names and objects level
/// by level as it walks down; a failed walk keeps the levels it reached.
/// Lookups are exact and case-sensitive.
class Locator {
public:
    explicit Locator(const LibraryMap* libraries);

    /// The whole text names a library.
    bool initWithLib(const vxString::CString& name);
    /// "library/imageLibrary/image", or "library/image" for an image of the
    /// library's unnamed image library.
    bool initWithImage(const vxString::CString& name);
    /// "library/imageSet": the image of the set's first item of that type,
    /// from the library's unnamed image library.
    bool initWithImgSetAndItem(const vxString::CString& setName, const vxString::CString& itemType);
    /// "library/cursorLibrary/cursor", with the cursor's image from the image
    /// library its cursor library names.
    bool initWithCursor(const vxString::CString& name);

    /// Whether the library found is a packaged one (type 0).
    bool isResourceLib() const;

    const vxString::CString& fullName() const { return mFullName; }
    const vxString::CString& libraryName() const { return mLibraryName; }
    const vx::Reference<Library>& library() const { return mLibrary; }
    const vxString::CString& imageLibraryName() const { return mImageLibraryName; }
    const vx::Reference<ImageLibrary>& imageLibrary() const { return mImageLibrary; }
    const vxString::CString& imageSetName() const { return mImageSetName; }
    const vx::Reference<ImageSet>& imageSet() const { return mImageSet; }
    const vxString::CString& imageName() const { return mImageName; }
    const vx::Reference<Image>& image() const { return mImage; }
    const vxString::CString& cursorLibraryName() const { return mCursorLibraryName; }
    const vx::Reference<CursorLibrary>& cursorLibrary() const { return mCursorLibrary; }
    const vxString::CString& cursorName() const { return mCursorName; }
    const vx::Reference<Cursor>& cursor() const { return mCursor; }

private:
    void clear();
    void split(const vxString::CString& name);
    bool findLibrary(const vxString::CString& name);
    bool findImageLibrary(const vxString::CString& name);
    bool findImage(const vxString::CString& name);
    bool findImgInImgSet(const vxString::CString& itemType);

    vxString::CString mFullName;
    vx::vector<vxString::CString> mParts;
    vxString::CString mLibraryName;
    vx::Reference<Library> mLibrary;
    vxString::CString mImageLibraryName;
    vx::Reference<ImageLibrary> mImageLibrary;
    vxString::CString mImageSetName;
    vx::Reference<ImageSet> mImageSet;
    vxString::CString mImageName;
    vx::Reference<Image> mImage;
    vxString::CString mCursorLibraryName;
    vx::Reference<CursorLibrary> mCursorLibrary;
    vxString::CString mCursorName;
    vx::Reference<Cursor> mCursor;
    const LibraryMap* mLibraries;
};

}  // namespace akRES
