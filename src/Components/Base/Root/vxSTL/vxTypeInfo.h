// vx::TypeInfo: a copyable, ordered handle on a class's run-time type record.
#pragma once

#include <cstdint>
#include <typeinfo>

namespace vx {

/// Equal for the same class; ordered by the address of the type's name
/// record, an order fixed within one run only, so nothing stored or shown
/// may depend on it. The key of type-indexed tables.
class TypeInfo {
public:
    TypeInfo(const std::type_info& info) : mInfo(&info) {}

    const char* name() const { return mInfo->name(); }

    friend bool operator==(const TypeInfo& a, const TypeInfo& b) { return a.address() == b.address(); }
    friend bool operator<(const TypeInfo& a, const TypeInfo& b) { return a.address() < b.address(); }

private:
    std::uintptr_t address() const { return reinterpret_cast<std::uintptr_t>(mInfo->name()); }

    const std::type_info* mInfo;
};

}  // namespace vx
