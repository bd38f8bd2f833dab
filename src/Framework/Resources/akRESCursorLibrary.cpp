/*
 * Keys each cursor by its name through the shared mergeImpl helpers, both when a library is built
 * from a list and when it takes entries from another.
 */
#include "Framework/Resources/akRESCursorLibrary.h"

#include "Framework/Resources/akRESMerge.h"

namespace akRES {

Cursor::Cursor(const vxString::CString& name, const vxString::CString& imageName, const vxLinear::Point2& hotspot)
    : mName(name), mImageName(imageName), mHotspot(hotspot)
{
}

CursorLibrary::CursorLibrary(const vxString::CString& name, const vxString::CString& imageLib,
                             const vx::vector<vx::Reference<Cursor>>& cursors)
    : mName(name), mImageLib(imageLib), mCursors(mergeImpl::asMap<CursorMap>(cursors))
{
}

void CursorLibrary::merge(CursorLibrary& other)
{
    // A library merged with itself stays as it is, rather than being emptied as the source.
    if (&other != this)
        mergeImpl::AddNewEntries(mCursors, other.mCursors);
}

}  // namespace akRES
