// akRES::Path, a folder of the resource tree.
#pragma once

#include "Components/Base/OS/vxOSFilename.h"
#include "Components/Base/String/vxStringIString.h"

namespace akRES {

/// A folder's path, from which the files in it are named.
class Path {
public:
    Path() = default;
    explicit Path(const vxString::IString& path) : mPath(path) {}

    const vxString::IString& path() const { return mPath; }
    /// The file of that name in this folder.
    vxOS::Filename file(const vxString::IString& name) const { return vxOS::Filename(mPath, name); }

    /// The canonical join of a folder and a name.
    static vxString::IString join(const vxString::IString& directory, const vxString::IString& name)
    {
        return vxOS::Filename::join(directory, name);
    }

private:
    vxString::IString mPath;
};

}  // namespace akRES
