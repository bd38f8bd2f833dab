// akDYD::Function, a named callable over property-list arguments, and the
// typed adapters that turn plain engine functions into one.
#pragma once

#include "Components/Base/String/vxStringCString.h"
#include "Framework/DynamicDispatch/akDYDArg.h"
#include "Framework/DynamicDispatch/akDYDArgReaders.h"

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

namespace akDYD {

/// What the function table holds: screens, scripts and the engine's own
/// notifications all call through call(). Main thread only.
class Function : public vx::ReferenceCount {
public:
    explicit Function(const vxString::CString& name) : mName(name) {}

    const vxString::CString& name() const { return mName; }
    /// Runs the callable; null when it has no result. Errors of the callable
    /// (vxUtil::Error) pass through unchanged.
    ArgRef call(const Args& args) { return onCall(args); }

protected:
    virtual ArgRef onCall(const Args& args) = 0;

    /// Throws vxUtil::Error naming the function and the argument (counted
    /// from 1) for a call that lacks it.
    [[noreturn]] void missingArgument(int index) const;
    /// The same for an argument of the wrong kind; `kind` says what it must be.
    [[noreturn]] void wrongArgument(int index, const char* kind) const;

private:
    const vxString::CString mName;
};

namespace impl {

// The result of a typed call as an Arg: an engine pointer as its "ptr:" text,
// an item as it is, any other value converted (akDYD::Arg).
template <class R>
ArgRef makeResult(const R& value)
{
    if constexpr (std::is_pointer_v<R>)
        return ArgRef(new Arg(pointerToString(value)));
    else
        return ArgRef(new Arg(value));
}

}  // namespace impl

/// A plain function R(P...) as a callable. Each parameter is read from the
/// argument at its position (impl::GetValue): a call with fewer arguments, or
/// with one of the wrong kind, throws vxUtil::Error before the function runs;
/// arguments beyond the parameters are ignored. Parameters, with what they
/// are read from:
///   bool          a Bool, or a Double (true when not 0)
///   int           a Double, truncated toward zero
///   double        a Double
///   CString, IString (by const reference)   a String (IString as UTF-8)
///   Point2 (by const reference)             an Array of two Doubles
///   vxUtil::Color an Array of four Doubles, red, green, blue, alpha (three: opaque)
///   akPLST::ConstItemRef                    any item, null included
///   T* (akSupport::Context*, lua_State*)    a "ptr:" text of a live T
/// Results: void gives no Arg; bool a Bool; CString and IString a String;
/// vx::vector<int> an Array of Doubles; item references the item itself;
/// T* its "ptr:" text.
template <class R, class... P>
class TypedFunction : public Function {
public:
    using Pointer = R (*)(P...);

    TypedFunction(const vxString::CString& name, Pointer function) : Function(name), mFunction(function) {}

protected:
    ArgRef onCall(const Args& args) override { return callWith(args, std::index_sequence_for<P...>()); }

private:
    template <class T>
    using Value = std::remove_cvref_t<T>;

    template <std::size_t... I>
    ArgRef callWith(const Args& args, std::index_sequence<I...>)
    {
        if (args.size() < static_cast<int>(sizeof...(P)))
            missingArgument(args.size() + 1);
        // Every conversion finishes before the call.
        std::tuple<Value<P>...> values;
        (read<Value<P>>(args, static_cast<int>(I), std::get<I>(values)), ...);
        if constexpr (std::is_void_v<R>) {
            mFunction(std::get<I>(values)...);
            return ArgRef();
        } else {
            return impl::makeResult(mFunction(std::get<I>(values)...));
        }
    }

    template <class T>
    void read(const Args& args, int index, T& value) const
    {
        const akPLST::ConstItemRef item = args[index] ? args[index]->item() : akPLST::ConstItemRef();
        if (!impl::GetValue<T>::read(item, value))
            wrongArgument(index + 1, impl::GetValue<T>::kKind);
    }

    Pointer mFunction;
};

template <class R>
using Function0 = TypedFunction<R>;
template <class R, class P1>
using Function1 = TypedFunction<R, P1>;
template <class R, class P1, class P2>
using Function2 = TypedFunction<R, P1, P2>;
template <class R, class P1, class P2, class P3>
using Function3 = TypedFunction<R, P1, P2, P3>;
template <class R, class P1, class P2, class P3, class P4>
using Function4 = TypedFunction<R, P1, P2, P3, P4>;

/// The callable of a plain function, its types deduced:
///     table.add(akUI::Function(akDYD::makeFunction("invokeTool", &invokeTool), akSupport::Context::Momentary));
template <class R, class... P>
vx::Reference<Function> makeFunction(const vxString::CString& name, R (*function)(P...))
{
    return vx::Reference<Function>(new TypedFunction<R, P...>(name, function));
}

}  // namespace akDYD
