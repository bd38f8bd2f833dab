/*
 * Keeps a path in canonical form and cuts it into its parts on demand. Construction and assignment
 * from text run canonicalize(), which collapses separators and then lets removeSlashDotDotSlash()
 * resolve the ".." steps; a copy takes the finished path as it is. The part accessors go through
 * parts(), which cuts the path once and keeps the result in cut, so a change of path has to reset
 * cut. Apart from makeDir() this is text work only: ".." is resolved without looking at links on
 * disk.
 */
#include "Components/Base/OS/vxOSFilename.h"

#include <sys/stat.h>

#include <string>
#include <vector>

namespace vxOS {

using vxString::IString;

// The header only declares this type, and a unique_ptr needs the complete type to delete it, so
// the constructors and the destructor are defined after this point.
struct Filename::Parts {
    IString dirname;
    IString basename;
    IString trunk;
    IString suffix;
};

namespace {

IString toIString(const std::wstring& text)
{
    return IString(text.c_str());
}

// Gives at least one component, and an empty one for a separator at either end: "/a/" gives "",
// "a" and "".
std::vector<std::wstring> split(const std::wstring& text, wchar_t separator)
{
    std::vector<std::wstring> components;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(separator, start);
        components.push_back(text.substr(start, end - start));
        if (end == std::wstring::npos)
            return components;
        start = end + 1;
    }
}

// A "." or an empty component (a doubled separator) names no directory of its
// own, so a ".." after it climbs past it.
bool namesNothing(const std::wstring& component)
{
    return component.empty() || component == L".";
}

}  // namespace

Filename::Filename() = default;

Filename::Filename(const IString& text)
{
    canonicalize(text, separator(), path);
}

Filename::Filename(const IString& directory, const IString& name)
{
    // Extra separators at the seam do no harm: "/a/" and "/b" join to "/a///b", which becomes
    // "/a/b".
    IString joined;
    if (name.isEmpty())
        joined = directory;
    else if (directory.isEmpty())
        joined = name;
    else
        joined = directory + IString(separator()) + name;
    canonicalize(joined, separator(), path);
}

Filename::Filename(const Filename& other) : path(other.path) {}

Filename::~Filename() = default;

Filename& Filename::operator=(const IString& text)
{
    cut.reset();
    canonicalize(text, separator(), path);
    return *this;
}

Filename& Filename::operator=(const Filename& other)
{
    if (this != &other) {
        cut.reset();
        path = other.path;
    }
    return *this;
}

const IString& Filename::fullname() const
{
    return path;
}

const IString& Filename::dirname() const
{
    return parts().dirname;
}

const IString& Filename::basename() const
{
    return parts().basename;
}

const IString& Filename::baseTrunk() const
{
    return parts().trunk;
}

const IString& Filename::baseSuffix() const
{
    return parts().suffix;
}

const Filename::Parts& Filename::parts() const
{
    if (cut)
        return *cut;
    // Stored before the cutting, so the early returns for an empty path and for the root leave
    // empty strings that later calls reuse.
    cut = std::make_unique<Parts>();
    const std::wstring text(path.asWChar());
    if (text.empty())
        return *cut;
    if (text.size() == 1 && text[0] == separator()) {
        cut->dirname = path;
        return *cut;
    }

    std::wstring base = text;
    size_t k = text.rfind(separator());
    // The root separator is kept here, because substr(0, 0) would give the empty dirname of a path
    // without a separator.
    if (k == 0) {
        cut->dirname = IString(separator());
        base = text.substr(1);
    } else if (k != std::wstring::npos) {
        cut->dirname = toIString(text.substr(0, k));
        base = text.substr(k + 1);
    }
    cut->basename = toIString(base);

    if (base.empty() || base == L".")
        return *cut;
    size_t j = base.rfind(L'.');
    if (j == std::wstring::npos) {
        cut->trunk = cut->basename;
    } else {
        cut->trunk = toIString(base.substr(0, j));
        cut->suffix = toIString(base.substr(j + 1));
    }
    return *cut;
}

bool Filename::makeDir() const
{
    // Also false when the directory already exists, since mkdir then fails.
    return mkdir(path.asUTF8(), 0777) == 0;
}

IString Filename::join(const IString& directory, const IString& name)
{
    return Filename(directory, name).fullname();
}

void Filename::canonicalize(const IString& text, wchar_t separator, IString& result)
{
    // Trailing separators go before ".." is resolved, so "a/b/../" becomes "a/b/.." and its final
    // ".." stays. The result is assigned after the text has been read in full, so both may be the
    // same object.
    std::wstring collapsed;
    for (const wchar_t* c = text.asWChar(); *c; ++c) {
        if (*c == separator && !collapsed.empty() && collapsed.back() == separator)
            continue;
        collapsed.push_back(*c);
    }
    while (collapsed.size() > 1 && collapsed.back() == separator)
        collapsed.pop_back();
    result = toIString(collapsed);
    removeSlashDotDotSlash(result, separator);
}

void Filename::removeSlashDotDotSlash(IString& text, wchar_t separator)
{
    const std::wstring original(text.asWChar());
    const std::wstring parent = std::wstring(1, separator) + L".." + separator;
    if (original.find(parent) == std::wstring::npos)
        return;

    const std::vector<std::wstring> components = split(original, separator);
    // An absolute path keeps its leading empty component: the root, which no
    // ".." climbs above.
    const size_t root = original[0] == separator ? 1 : 0;
    // Works as a stack: for "/a/./b/../../c" the first ".." pops "b", the second drops "." and
    // pops "a", and "/c" remains.
    std::vector<std::wstring> kept(components.begin(), components.begin() + root);
    size_t i = root;
    for (; i < components.size(); ++i) {
        const std::wstring& component = components[i];
        // A ".." that ends the text has no separator after it and stays.
        if (component != L".." || i + 1 == components.size()) {
            kept.push_back(component);
            continue;
        }
        while (kept.size() > root && namesNothing(kept.back()))
            kept.pop_back();
        if (kept.size() > root) {
            if (kept.back() == L"..")
                break;  // a ".." after a "..": nothing more resolves, keep the rest
            kept.pop_back();
        } else if (root == 0) {
            kept.push_back(component);
        }
        // else: the parent of the root is the root
    }
    // Adds something only after the break, starting with the ".." that caused it: "a/../../../x"
    // gives "../../x".
    kept.insert(kept.end(), components.begin() + i, components.end());

    std::wstring result;
    for (size_t n = 0; n < kept.size(); ++n) {
        if (n > 0)
            result.push_back(separator);
        result += kept[n];
    }
    text = toIString(result);
}

}  // namespace vxOS
