// vxOS::Filename, a path kept in canonical form and taken apart on demand.

#pragma once

#include "Components/Base/String/vxStringIString.h"

#include <memory>

namespace vxOS {

/// A wide-character path in canonical form: runs of separators collapsed to
/// one, no trailing separator (except the root "/"), and each "/../" after a
/// component resolved. "." components and a ".." at the end are kept.
///
/// Its parts (dirname, basename, trunk, suffix) are cut on first use and
/// recut after every assignment; a copy cuts its own.
class Filename {
public:
    Filename();
    Filename(const vxString::IString& text);
    /// The directory, "/" and the name, then canonical; either may be empty.
    Filename(const vxString::IString& directory, const vxString::IString& name);
    Filename(const Filename& other);
    virtual ~Filename();

    Filename& operator=(const vxString::IString& text);
    Filename& operator=(const Filename& other);

    const vxString::IString& fullname() const;

    /// For "/usr/lib/libz.so.1": "/usr/lib", "libz.so.1", "libz.so" and "1".
    /// A name right under the root has the dirname "/"; a path without a
    /// separator has an empty dirname. The trunk and suffix are split at the
    /// basename's last '.': ".hidden" has an empty trunk, "name." an empty
    /// suffix, ".." the trunk ".".
    const vxString::IString& dirname() const;
    const vxString::IString& basename() const;
    const vxString::IString& baseTrunk() const;
    const vxString::IString& baseSuffix() const;

    /// Creates the directory (mode 0777 under the umask); parents must exist.
    bool makeDir() const;

    static wchar_t separator() { return L'/'; }

    /// The canonical text of Filename(directory, name).
    static vxString::IString join(const vxString::IString& directory, const vxString::IString& name);

    /// The canonical form of text for the separator ('/' or '\\').
    static void canonicalize(const vxString::IString& text, wchar_t separator, vxString::IString& result);

    /// Resolves each ".." that follows a separator and is followed by one
    /// against the component before it, in place. "." components just before
    /// it go with it ("a/./../x" is "x"); at the root it is dropped ("/../x" is
    /// "/x"); with nothing before it, it stays ("a/../../x" is "../x"). Once a
    /// ".." has to stay after another "..", the rest is left as it is.
    static void removeSlashDotDotSlash(vxString::IString& text, wchar_t separator);

private:
    struct Parts;
    const Parts& parts() const;

    vxString::IString path;
    mutable std::unique_ptr<Parts> cut;
};

}  // namespace vxOS
