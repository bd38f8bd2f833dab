// akRES::Cursor and akRES::CursorLibrary.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/String/vxStringCString.h"

namespace akRES {

/// A cursor: an image of its cursor library's image library and the point
/// of the image that the cursor points with.
class Cursor : public vx::ReferenceCount {
public:
    Cursor(const vxString::CString& name, const vxString::CString& imageName, const vxLinear::Point2& hotspot);

    const vxString::CString& name() const { return mName; }
    const vxString::CString& imageName() const { return mImageName; }
    const vxLinear::Point2& hotspot() const { return mHotspot; }

private:
    vxString::CString mName;
    vxString::CString mImageName;
    vxLinear::Point2 mHotspot;
};

/// Cursors by name, whose images lie in one image library of the same
/// resource library.
class CursorLibrary : public vx::ReferenceCount {
public:
    using CursorMap = vx::map<vxString::CString, vx::Reference<Cursor>>;

    /// A later cursor of a name replaces an earlier one.
    CursorLibrary(const vxString::CString& name, const vxString::CString& imageLib,
                  const vx::vector<vx::Reference<Cursor>>& cursors);

    const vxString::CString& name() const { return mName; }
    const vxString::CString& imageLib() const { return mImageLib; }
    const CursorMap& cursors() const { return mCursors; }

    /// Takes over the other's cursors whose names are new here; the other is
    /// left empty.
    void merge(CursorLibrary& other);

private:
    vxString::CString mName;
    vxString::CString mImageLib;
    CursorMap mCursors;
};

}  // namespace akRES
