// How a named call's typed adapters read each parameter type from an item.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/String/vxStringIString.h"
#include "Components/Base/Utility/vxUtilColor.h"
#include "Framework/DynamicDispatch/akDYDHandles.h"

namespace akDYD::impl {

/// GetValue<T>::read(item, value) sets value from an item of the kind that
/// T is read from and answers true; for any other item (null included) it
/// answers false and the call fails with "not <kKind>". `initial` is the
/// value a parameter starts from.
template <class T>
struct GetValue;

template <>
struct GetValue<bool> {
    static constexpr const char* kKind = "a Boolean or a number";
    /// A Bool's value, or for a Double whether it differs from 0.
    static bool read(const akPLST::ConstItemRef& item, bool& value);
};

template <>
struct GetValue<int> {
    static constexpr const char* kKind = "a number";
    /// A Double truncated toward zero.
    static bool read(const akPLST::ConstItemRef& item, int& value);
};

template <>
struct GetValue<double> {
    static constexpr const char* kKind = "a number";
    static bool read(const akPLST::ConstItemRef& item, double& value);
};

template <>
struct GetValue<vxString::CString> {
    static constexpr const char* kKind = "a string";
    static bool read(const akPLST::ConstItemRef& item, vxString::CString& value);
};

template <>
struct GetValue<vxString::IString> {
    static constexpr const char* kKind = "a string";
    /// The String read as UTF-8.
    static bool read(const akPLST::ConstItemRef& item, vxString::IString& value);
};

template <>
struct GetValue<vxLinear::Point2> {
    static constexpr const char* kKind = "an array of two numbers";
    static bool read(const akPLST::ConstItemRef& item, vxLinear::Point2& value);
};

template <>
struct GetValue<vxUtil::Color> {
    static constexpr const char* kKind = "an array of three or four numbers";
    /// Red, green, blue and alpha from an Array of four Doubles.
    static bool read(const akPLST::ConstItemRef& item, vxUtil::Color& value);
};

template <>
struct GetValue<akPLST::ConstItemRef> {
    static constexpr const char* kKind = "an item";
    /// The item itself, null included.
    static bool read(const akPLST::ConstItemRef& item, akPLST::ConstItemRef& value)
    {
        value = item;
        return true;
    }
};

/// An engine object named by a "ptr:" text (akDYD::stringToPointer): a text
/// naming a dead object or one of another type throws.
template <class T>
struct GetValue<T*> {
    static constexpr const char* kKind = "an engine handle";
    static bool read(const akPLST::ConstItemRef& item, T*& value)
    {
        std::uint64_t handle = 0;
        if (!parsePointerText(item, handle))
            return false;
        value = stringToPointer<T>(item);
        return true;
    }
};

}  // namespace akDYD::impl
