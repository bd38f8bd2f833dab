/*
 * Gathers a library's four resource maps and merges another library into them, matching entries by
 * name within their own kind.
 */
#include "Framework/Resources/akRESLibrary.h"

#include "Framework/Resources/akRESMerge.h"

namespace akRES {

Library::Library(const vxString::CString& name, Type type, const CursorLibraryMap& cursorLibraries,
                 const ImageLibraryMap& imageLibraries, const ImageSetMap& imageSets, const ToolBarMap& toolBars)
    : mName(name), mType(type), mCursorLibraries(cursorLibraries), mImageLibraries(imageLibraries),
      mImageSets(imageSets), mToolBars(toolBars)
{
}

void Library::merge(const vx::Reference<Library>& other)
{
    // Past this test `other` is dereferenced, so it must not be null.
    if (other.get() == this)
        return;
    mergeImpl::MergeResources(mCursorLibraries, other->mCursorLibraries);
    mergeImpl::MergeResources(mImageLibraries, other->mImageLibraries);
    mergeImpl::MergeResources(mImageSets, other->mImageSets);
    // A tool bar has no merge of its own, so a clashing name keeps the held one.
    mergeImpl::AddNewEntries(mToolBars, other->mToolBars);
}

}  // namespace akRES
