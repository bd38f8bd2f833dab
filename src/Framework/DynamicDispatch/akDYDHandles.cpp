/*
 * Keeps the registry of live engine objects and turns them into "ptr:" text and back. Registration
 * puts an object under a fresh number; pointerToString looks that number up and prints it, while
 * stringToPointer parses it and has resolve check it against the registry. Text therefore yields
 * only a lookup key, not an address.
 */
#include "Framework/DynamicDispatch/akDYDHandles.h"

#include "Components/Base/Utility/vxUtilError.h"
#include "Framework/PList/akPLSTScalar.h"
#include "Framework/PList/akPLSTView.h"

#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace akDYD {

namespace {

constexpr const char kPointerPrefix[] = "ptr:";

struct LiveObject {
    void* object;
    std::type_index type;
};

// The two maps mirror each other, so add and remove must change both. lastHandle only grows and is
// raised before use: the first handle is 1, and 0 stays free for null.
struct HandleTable {
    std::uint64_t lastHandle = 0;
    std::unordered_map<std::uint64_t, LiveObject> byHandle;
    std::unordered_map<const void*, std::uint64_t> byObject;
};

HandleTable& handleTable()
{
    static HandleTable table;
    return table;
}

}  // namespace

namespace handles {

std::uint64_t add(void* object, std::type_index type)
{
    if (!object)
        return 0;
    HandleTable& table = handleTable();
    auto known = table.byObject.find(object);
    if (known != table.byObject.end()) {
        // Registered again, perhaps as another type: the old text dies.
        table.byHandle.erase(known->second);
        table.byObject.erase(known);
    }
    const std::uint64_t handle = ++table.lastHandle;
    table.byHandle.emplace(handle, LiveObject{object, type});
    table.byObject.emplace(object, handle);
    return handle;
}

void remove(const void* object)
{
    HandleTable& table = handleTable();
    auto known = table.byObject.find(object);
    if (known == table.byObject.end())
        return;
    table.byHandle.erase(known->second);
    table.byObject.erase(known);
}

std::uint64_t find(const void* object)
{
    if (!object)
        return 0;
    const HandleTable& table = handleTable();
    auto known = table.byObject.find(object);
    if (known == table.byObject.end())
        throw vxUtil::Error(1, "an engine object that is not live cannot be handed out");
    return known->second;
}

void* resolve(std::uint64_t handle, std::type_index type, const char* text)
{
    if (handle == 0)
        return nullptr;
    const HandleTable& table = handleTable();
    auto live = table.byHandle.find(handle);
    if (live == table.byHandle.end())
        throw vxUtil::Error(1, "%s names no live engine object", text);
    // The match is exact: an object registered through a derived pointer does not resolve as its
    // base, which keeps the static_cast from void* in stringToPointer valid.
    if (live->second.type != type)
        throw vxUtil::Error(1, "%s names an engine object of another kind", text);
    return live->second.object;
}

const char* textOf(const akPLST::ConstItemRef& item)
{
    vx::Reference<const akPLST::String> text = akPLST::asString(item);
    return text ? text->value().asChar() : "";
}

}  // namespace handles

akPLST::ItemRef pointerToString(const void* object)
{
    const std::uint64_t handle = handles::find(object);
    char text[64];
    // With glibc's %p, handle 26 prints as "ptr:0x1a"; the number only borrows a pointer's form
    // and is not dereferenced.
    std::snprintf(text, sizeof text, "%s%p", kPointerPrefix, reinterpret_cast<void*>(static_cast<std::uintptr_t>(handle)));
    return akPLST::ItemRef(new akPLST::String(text));
}

bool parsePointerText(const akPLST::ConstItemRef& item, std::uint64_t& handle)
{
    const char* text = handles::textOf(item);
    const std::size_t prefix = std::strlen(kPointerPrefix);
    if (std::strncmp(text, kPointerPrefix, prefix) != 0)
        return false;
    void* value = nullptr;
    // %n stores how many characters were read and does not count in sscanf's result. For
    // "ptr:0x1junk" it gives 3, and text[4 + 3] is 'j' instead of the end, so the text is refused.
    int used = 0;
    // The whole rest must be the number: "ptr:0x1junk" is no handle.
    if (std::sscanf(text + prefix, "%p%n", &value, &used) != 1 || text[prefix + used] != '\0')
        return false;
    handle = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(value));
    return true;
}

}  // namespace akDYD
