// akRES::Loader, the one service through which the engine reaches its
// packaged resources and the user's resource libraries.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/OS/vxOSFilename.h"
#include "Components/Base/Root/vxReference.h"
#include "Components/Base/String/vxStringCString.h"
#include "Components/Base/String/vxStringIString.h"
#include "Components/Image/defn/vxImageImage.h"
#include "Components/KRCache/vxKRCacheKey.h"
#include "Framework/Resources/akRESLibrary.h"
#include "Framework/Resources/akRESLocator.h"
#include "Framework/Resources/akRESPath.h"

namespace akRES {

class ImageIO;
class ImageKeyData;  // akRESImageKeyData.h, which users of the keys include

/// Knows the resource folder tree, holds the named resource libraries that
/// Lua resource files describe, resolves resource names ("MNP//Point_Pose")
/// to images, image sets and cursors, and turns them into file names, image
/// keys and images. The application makes one, registers it among its
/// services (found with akSupport::ci() by this type) and keeps it for its
/// lifetime. Main thread only.
///
/// The resource root is the image service's resource directory or, when
/// that is empty, Data/Resources in the application's runtime directory.
/// Images of a packaged library (type 0) lie in the folder of the library's
/// name under the root; those of any other library in that folder under the
/// image service's application-support directory. Names that do not resolve
/// give null keys, null references and empty paths; nothing throws.
class Loader {
public:
    /// `imageIO` is not owned; it outlives the loader.
    explicit Loader(ImageIO* imageIO);
    Loader(const Loader&) = delete;
    Loader& operator=(const Loader&) = delete;
    virtual ~Loader();

    /// Reads a Lua resource file and merges the library it defines into
    /// the one of its name (mergeLibrary). Returns the library the file
    /// made (emptied by the merge when one of its name was held), or null
    /// when the file made none; then nothing changes.
    vx::Reference<Library> parseLuaFile(const vxOS::Filename& file);
    /// Stores a library under its name or, when one of that name is held,
    /// merges it into that one, which empties it (Library::merge).
    void mergeLibrary(vx::Reference<Library> library);
    /// Stores a library under its name, releasing any held one of the name.
    void replaceLibrary(vx::Reference<Library> library);
    /// Forgets the library of the given library's name.
    void removeLibrary(vx::Reference<Library> library);

    vx::Reference<Library> getLibrary(const vxString::CString& name) const;
    const LibraryMap& libraries() const { return mLibraries; }

    /// The library an image name starts with, even when the rest of the name
    /// does not resolve; null when the name has the wrong number of parts or
    /// names no library.
    vx::Reference<Library> getLibraryFromImageResourceName(const vxString::CString& name) const;
    vx::Reference<Image> getImageFromImageResourceName(const vxString::CString& name) const;

    /// The key of a named image's file; `size` is the key's predetermined
    /// cache size (callers pass 0). Null when the name does not resolve.
    vxKRCache::Key<ImageKeyData> createImageKey(const vxString::CString& name, unsigned long size = 0) const;
    /// The key of the image of an image set's first item of a type.
    vxKRCache::Key<ImageKeyData> createImageKey(const vxString::CString& setName, const vxString::CString& itemType,
                                                unsigned long size = 0) const;
    /// The key of a named image's thumbnail file; null when the name does not
    /// resolve or the image has no thumbnail.
    vxKRCache::Key<ImageKeyData> createThumbnailImageKey(const vxString::CString& name) const;

    /// The image's file in the folder of the library the locator found.
    vxString::IString getImageFilename(const Locator& locator) const;
    /// Empty when the image has no thumbnail.
    vxString::IString getImageThumbnailFilename(const Locator& locator) const;
    /// As above for an image name; empty when it does not resolve.
    vxString::IString getImageFilename(const vxString::CString& name) const;
    vxString::IString getImageThumbnailFilename(const vxString::CString& name) const;

    /// "library/imageLibrary/image", so an image of the unnamed image library
    /// of MNP is "MNP//Point_Pose".
    static vxString::CString getImageResourceName(const vxString::CString& libraryName,
                                                  const vx::Reference<Image>& image);

    /// Loads the image file at `path` through the image service. False, with
    /// `image` untouched, when there is no image service or no such file;
    /// true otherwise, even when the file did not decode (`image` null).
    bool imageResource(const vxString::IString& path, vx::Reference<vxImage::Image>& image) const;
    /// The image `imageResource` loads, or null.
    vx::Reference<vxImage::Image> loadImageWithFilename(const vxString::IString& path) const;
    /// The thumbnail file at `path` (ImageIO::loadThumbnail), or null.
    vx::Reference<vxImage::Image> loadThumbnailWithFilename(const vxString::IString& path) const;
    /// The locator's image, always read from the packaged folder of its
    /// library; null when the file is missing.
    vx::Reference<vxImage::Image> loadImage(const Locator& locator) const;
    /// For "library/cursorLibrary/cursor": sets `image` to the cursor's image
    /// (null when its file is missing) and `hotspot` to its hotspot, and
    /// returns true. When the name does not resolve, returns false and
    /// leaves both unchanged.
    bool loadCursorData(const vxString::CString& name, vx::Reference<vxImage::Image>& image,
                        vxLinear::Point2& hotspot) const;

    /// The resource root joined with a relative path.
    vxString::IString getResourcePath(const vxString::IString& relative) const;
    vxString::IString getAppSupportDirectory() const;
    Path getUIResourcePath() const { return mUI; }
    Path getToolImageResourcePath() const { return mTools; }
    Path getManipulatorImageResourcePath() const { return mMNP; }
    Path getDataModelGUIImageResourcePath() const { return mDMG; }
    Path getHUDResourcePath() const { return mHUD; }
    /// media/Library/Forms under the root.
    Path getFormsResourcePath() const { return mForms; }
    /// Where the common prelude of the Lua files, Resources.lua, lies.
    Path getRESResourcePath() const { return mResources; }

private:
    vxString::IString libraryDirectory(const Locator& locator) const;
    // Null for an empty path (a name that did not resolve, no thumbnail).
    static vxKRCache::Key<ImageKeyData> fileKey(const vxString::IString& path, unsigned long size,
                                                bool thumbnail = false);
    bool isLoadable(const vxString::IString& path) const;

    ImageIO* mImageIO;
    vxString::IString mRoot;
    Path mUI, mTools, mMNP, mDMG, mHUD, mForms, mResources;
    LibraryMap mLibraries;
};

}  // namespace akRES
