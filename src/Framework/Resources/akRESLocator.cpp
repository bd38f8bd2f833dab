/*
 * Cuts a resource name into parts and follows them through the library map, one find step per
 * level. Each step records the name it was asked for, then the object found, and the next step
 * dereferences that object, so the steps must run in order and stop at the first failure.
 */
#include "Framework/Resources/akRESLocator.h"

#include "Components/Base/Utility/vxUtilSplit.h"

namespace akRES {

namespace {

template <class Map>
typename Map::mapped_type lookUp(const Map& map, const vxString::CString& name)
{
    // A miss gives a default-constructed value, which is a null reference for the maps used here.
    auto found = map.find(name);
    return found == map.end() ? typename Map::mapped_type() : found->second;
}

}  // namespace

Locator::Locator(const LibraryMap* libraries) : mLibraries(libraries) {}

void Locator::clear()
{
    *this = Locator(mLibraries);
}

void Locator::split(const vxString::CString& name)
{
    // Clearing comes before `name` is read, so callers must not pass one of this locator's own
    // strings.
    clear();
    mFullName = name;
    mParts = vxUtil::split(name, '/', true, false);
}

bool Locator::findLibrary(const vxString::CString& name)
{
    mLibraryName = name;
    // The map pointer must not be null; it is first dereferenced here.
    mLibrary = lookUp(*mLibraries, name);
    return bool(mLibrary);
}

bool Locator::findImageLibrary(const vxString::CString& name)
{
    mImageLibraryName = name;
    mImageLibrary = lookUp(mLibrary->imageLibraries(), name);
    return bool(mImageLibrary);
}

bool Locator::findImage(const vxString::CString& name)
{
    mImageName = name;
    mImage = lookUp(mImageLibrary->images(), name);
    return bool(mImage);
}

bool Locator::initWithLib(const vxString::CString& name)
{
    clear();
    mFullName = name;
    return findLibrary(name);
}

bool Locator::initWithImage(const vxString::CString& name)
{
    split(name);
    if (mParts.size() != 2 && mParts.size() != 3)
        return false;
    const bool named = mParts.size() == 3;
    // The && chain stops before a null level is dereferenced. "MNP/Point_Pose" has two parts, so
    // the image library looked up is "".
    return findLibrary(mParts[0]) && findImageLibrary(named ? mParts[1] : vxString::CString()) &&
           findImage(mParts.back());
}

bool Locator::initWithImgSetAndItem(const vxString::CString& setName, const vxString::CString& itemType)
{
    split(setName);
    // The unnamed image library is found before the set because findImgInImgSet ends in findImage,
    // which reads it.
    if (mParts.size() != 2 || !findLibrary(mParts[0]) || !findImageLibrary(vxString::CString()))
        return false;
    mImageSetName = mParts[1];
    mImageSet = lookUp(mLibrary->imageSets(), mImageSetName);
    return mImageSet && findImgInImgSet(itemType);
}

bool Locator::findImgInImgSet(const vxString::CString& itemType)
{
    for (const ImageItem& item : mImageSet->imageItems()) {
        // The first item of the type decides: if its name is empty or its image missing, later
        // duplicates are not tried.
        if (item.type() == itemType)
            return item.name().length() != 0 && findImage(item.name());
    }
    return false;
}

bool Locator::initWithCursor(const vxString::CString& name)
{
    split(name);
    // Empty parts are dropped, so "MNP//Arrow" has two parts and fails; cursors have no two-part
    // form.
    if (mParts.size() != 3 || !findLibrary(mParts[0]))
        return false;
    mCursorLibraryName = mParts[1];
    mCursorLibrary = lookUp(mLibrary->cursorLibraries(), mCursorLibraryName);
    if (!mCursorLibrary)
        return false;
    mCursorName = mParts[2];
    mCursor = lookUp(mCursorLibrary->cursors(), mCursorName);
    return mCursor && findImageLibrary(mCursorLibrary->imageLib()) && findImage(mCursor->imageName());
}

bool Locator::isResourceLib() const
{
    return mLibrary && mLibrary->type() == Library::kResource;
}

}  // namespace akRES
