/*
 * Turns resource names into paths, cache keys and images by walking the library map with a
 * Locator, either the caller's or one made for the call. The constructor settles the resource root
 * and the fixed folders under it; the library calls then change the map that later lookups read. A
 * name that does not resolve becomes an empty path, which fileKey turns into a null key and
 * isLoadable into a refusal to load. No lookup result is kept, so a changed map shows in the next
 * call.
 */
#include "Framework/Resources/akRESLoader.h"

#include "Components/Base/OS/vxOSAppMain.h"
#include "Components/Base/OS/vxOSFile.h"
#include "Components/Base/Utility/vxUtilSplit.h"
#include "Components/Image/akRESImageIO.h"
#include "Framework/Resources/Lua/akRESLuaFile.h"
#include "Framework/Resources/akRESImageKeyData.h"

namespace akRES {

using vxString::CString;
using vxString::IString;

namespace {

// The encoding is an explicit argument because callers read library names as Locale text but image
// file names as UTF-8.
IString wide(const CString& text, vxString::Encoding encoding)
{
    return IString(text, encoding);
}

// Library and file names come from resource files, the user's among them: a
// ".." part would name a file outside the library's folder.
bool staysInside(const CString& relative)
{
    // Only a whole part equal to ".." is refused: "a/../b.png" fails, while "a..b.png" passes.
    for (const CString& part : vxUtil::split(relative, '/', true, false))
        if (part == "..")
            return false;
    return true;
}

}  // namespace

Loader::Loader(ImageIO* imageIO) : mImageIO(imageIO)
{
    if (mImageIO)
        mRoot = mImageIO->getResourceDirectory();
    // Covers both a missing image service and one that reports an empty directory.
    if (mRoot.isEmpty())
        mRoot = Path::join(vxOS::AppMain::getInstance()->getRuntimeDirectory(), IString(L"Data/Resources"));
    // mRoot must be final by here, since getResourcePath joins onto it and these folders are
    // worked out only once.
    mUI = Path(getResourcePath(L"UI"));
    mTools = Path(getResourcePath(L"Tools"));
    mMNP = Path(getResourcePath(L"MNP"));
    mDMG = Path(getResourcePath(L"DMG"));
    mHUD = Path(getResourcePath(L"HUD"));
    mForms = Path(Path::join(Path::join(getResourcePath(L"media"), L"Library"), L"Forms"));
    mResources = Path(getResourcePath(L"Resources"));
}

Loader::~Loader() = default;

IString Loader::getResourcePath(const IString& relative) const
{
    return Path::join(mRoot, relative);
}

IString Loader::getAppSupportDirectory() const
{
    return mImageIO ? mImageIO->getAppSupportDirectory() : IString();
}

vx::Reference<Library> Loader::parseLuaFile(const vxOS::Filename& file)
{
    // The akRES:: qualifier selects the free function; unqualified, the name would find this
    // method and recurse.
    vx::Reference<Library> library = akRES::parseLuaFile(file);
    if (library)
        mergeLibrary(library);
    return library;
}

void Loader::mergeLibrary(vx::Reference<Library> library)
{
    if (!library)
        return;
    auto held = mLibraries.find(library->name());
    // Under a new name the map shares the caller's object; under a held name the held object
    // stays, so references to it given out earlier see the merged entries.
    if (held == mLibraries.end())
        mLibraries.insert({library->name(), library});
    else
        held->second->merge(library);
}

void Loader::replaceLibrary(vx::Reference<Library> library)
{
    // Nothing is merged here: whoever still holds the old library keeps it unchanged, but lookups
    // no longer reach it.
    if (library)
        mLibraries[library->name()] = library;
}

void Loader::removeLibrary(vx::Reference<Library> library)
{
    // Matching is by name alone, so a different Library object held under that name is removed
    // too.
    if (library)
        mLibraries.erase(library->name());
}

vx::Reference<Library> Loader::getLibrary(const CString& name) const
{
    auto found = mLibraries.find(name);
    return found == mLibraries.end() ? vx::Reference<Library>() : found->second;
}

vx::Reference<Library> Loader::getLibraryFromImageResourceName(const CString& name) const
{
    Locator locator(&mLibraries);
    // The result is ignored on purpose, because a failed walk keeps the levels it reached:
    // "MNP/NoSuch" still yields MNP if that library is held. "MNP" alone fails the count of parts
    // before any lookup and yields null.
    locator.initWithImage(name);
    return locator.library();
}

vx::Reference<Image> Loader::getImageFromImageResourceName(const CString& name) const
{
    Locator locator(&mLibraries);
    return locator.initWithImage(name) ? locator.image() : vx::Reference<Image>();
}

CString Loader::getImageResourceName(const CString& libraryName, const vx::Reference<Image>& image)
{
    CString name;
    // The image must not be null. An empty image library name leaves two adjacent slashes, which
    // Locator reads back as the two-part form.
    name.format("%s/%s/%s", libraryName.asChar(), image->libraryName().asChar(), image->name().asChar());
    return name;
}

IString Loader::libraryDirectory(const Locator& locator) const
{
    const IString library = wide(locator.libraryName(), vxString::Locale);
    // Only kResource selects the root; kAppSupport and any other type value use the
    // application-support directory.
    if (locator.isResourceLib())
        return getResourcePath(library);
    return Path::join(getAppSupportDirectory(), library);
}

IString Loader::getImageFilename(const Locator& locator) const
{
    const vx::Reference<Image>& image = locator.image();
    // A non-null image means the walk also found its library, so the type test in libraryDirectory
    // has a library to ask. Whether the file exists is not checked here.
    if (!image || !staysInside(locator.libraryName()) || !staysInside(image->fileName()))
        return IString();
    return Path::join(libraryDirectory(locator), wide(image->fileName(), vxString::UTF8));
}

IString Loader::getImageThumbnailFilename(const Locator& locator) const
{
    const vx::Reference<Image>& image = locator.image();
    if (!image || image->thumbnailFileName().length() == 0 || !staysInside(locator.libraryName()) ||
        !staysInside(image->thumbnailFileName()))
        return IString();
    return Path::join(libraryDirectory(locator), wide(image->thumbnailFileName(), vxString::UTF8));
}

IString Loader::getImageFilename(const CString& name) const
{
    Locator locator(&mLibraries);
    return locator.initWithImage(name) ? getImageFilename(locator) : IString();
}

IString Loader::getImageThumbnailFilename(const CString& name) const
{
    Locator locator(&mLibraries);
    return locator.initWithImage(name) ? getImageThumbnailFilename(locator) : IString();
}

ImageKey Loader::createImageKey(const CString& name, unsigned long size) const
{
    Locator locator(&mLibraries);
    if (!locator.initWithImage(name))
        return ImageKey();
    return fileKey(getImageFilename(locator), size);
}

ImageKey Loader::createImageKey(const CString& setName, const CString& itemType, unsigned long size) const
{
    Locator locator(&mLibraries);
    // Success means the set's item led to an image, so from here the path is built just as for an
    // image name.
    if (!locator.initWithImgSetAndItem(setName, itemType))
        return ImageKey();
    return fileKey(getImageFilename(locator), size);
}

ImageKey Loader::createThumbnailImageKey(const CString& name) const
{
    return fileKey(getImageThumbnailFilename(name), 0, true);
}

ImageKey Loader::fileKey(const IString& path, unsigned long size, bool thumbnail)
{
    if (path.isEmpty())
        return ImageKey();
    return vxKRCache::Key<FilenameImageKeyData>::create(path, size, thumbnail);
}

bool Loader::isLoadable(const IString& path) const
{
    // The order matters: mImageIO is tested first, and callers dereference it only after this
    // returns true.
    return mImageIO && !path.isEmpty() && vxOS::doesFileExist(vxOS::Filename(path));
}

bool Loader::imageResource(const IString& path, vx::Reference<vxImage::Image>& image) const
{
    if (!isLoadable(path))
        return false;
    // The assignment comes after the test so that a refused path leaves the caller's image alone;
    // a failed decode does overwrite it with null.
    image = mImageIO->load(path);
    return true;
}

vx::Reference<vxImage::Image> Loader::loadImageWithFilename(const IString& path) const
{
    vx::Reference<vxImage::Image> image;
    // The result can be dropped because `image` starts null and stays so when loading is refused.
    imageResource(path, image);
    return image;
}

vx::Reference<vxImage::Image> Loader::loadThumbnailWithFilename(const IString& path) const
{
    return isLoadable(path) ? mImageIO->loadThumbnail(path) : vx::Reference<vxImage::Image>();
}

vx::Reference<vxImage::Image> Loader::loadImage(const Locator& locator) const
{
    const vx::Reference<Image>& image = locator.image();
    if (!image || !staysInside(locator.libraryName()) || !staysInside(image->fileName()))
        return vx::Reference<vxImage::Image>();
    // Unlike libraryDirectory, this does not look at the library's type, so the path can differ
    // from getImageFilename for a library that is not kResource.
    const IString directory = getResourcePath(wide(locator.libraryName(), vxString::Locale));
    return loadImageWithFilename(Path::join(directory, wide(image->fileName(), vxString::UTF8)));
}

bool Loader::loadCursorData(const CString& name, vx::Reference<vxImage::Image>& image, vxLinear::Point2& hotspot) const
{
    Locator locator(&mLibraries);
    if (!locator.initWithCursor(name))
        return false;
    image = loadImage(locator);
    // initWithCursor succeeds only with a cursor found, so cursor() is not null here, even if the
    // image failed to load.
    hotspot = locator.cursor()->hotspot();
    return true;
}

}  // namespace akRES
