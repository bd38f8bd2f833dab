// akRES::Library, the in-memory form of one Lua resource file.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Base/String/vxStringCString.h"
#include "Framework/Resources/akRESCursorLibrary.h"
#include "Framework/Resources/akRESImageLibrary.h"
#include "Framework/Resources/akRESImageSet.h"
#include "Framework/Resources/akRESToolBar.h"

namespace akRES {

/// A named collection of image libraries, image sets, cursor libraries and
/// tool bars. Its name is also the name of the folder that holds its images;
/// its type says where that folder lies.
class Library : public vx::ReferenceCount {
public:
    /// Written "resource" and "appSupport" in resource files. Other values
    /// can be set, and are written as "unknown".
    enum Type : int { kResource = 0, kAppSupport = 1 };

    using CursorLibraryMap = vx::map<vxString::CString, vx::Reference<CursorLibrary>>;
    using ImageLibraryMap = vx::map<vxString::CString, vx::Reference<ImageLibrary>>;
    using ImageSetMap = vx::map<vxString::CString, vx::Reference<ImageSet>>;
    using ToolBarMap = vx::map<vxString::CString, vx::Reference<ToolBar>>;

    Library(const vxString::CString& name, Type type, const CursorLibraryMap& cursorLibraries,
            const ImageLibraryMap& imageLibraries, const ImageSetMap& imageSets, const ToolBarMap& toolBars);

    const vxString::CString& name() const { return mName; }
    Type type() const { return mType; }
    const CursorLibraryMap& cursorLibraries() const { return mCursorLibraries; }
    const ImageLibraryMap& imageLibraries() const { return mImageLibraries; }
    const ImageSetMap& imageSets() const { return mImageSets; }
    const ToolBarMap& toolBars() const { return mToolBars; }

    /// Moves a library read later into this one. Earlier definitions win:
    /// an entry of a new name is taken over (and then shared), one of a name
    /// held here absorbs the other's entry (cursor and image libraries keep
    /// their own entries, image sets append the other's items), and a tool
    /// bar of a name held here is dropped. The other is left with four empty
    /// maps.
    void merge(const vx::Reference<Library>& other);

private:
    vxString::CString mName;
    Type mType;
    CursorLibraryMap mCursorLibraries;
    ImageLibraryMap mImageLibraries;
    ImageSetMap mImageSets;
    ToolBarMap mToolBars;
};

/// Libraries by name, as the loader holds them.
using LibraryMap = vx::map<vxString::CString, vx::Reference<Library>>;

}  // namespace akRES
