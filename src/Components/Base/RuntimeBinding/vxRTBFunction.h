// vxRTBFunction.h - the callables that signal connections own.
#pragma once

namespace vxRTB {

/// A small polymorphic callable, bound to a plain function or to an object
/// and one of its member functions. Signals own them through their connections.
class FunctionBase {
public:
    virtual ~FunctionBase();
    /// True when this callable calls exactly the plain function `fn`.
    virtual bool isGlobalFunction(void* fn) const;
    /// True when this callable is bound to the object `obj`.
    virtual bool isInstance(void* obj) const;
};

/// A callable for signals without arguments.
class FunctionVoid : public FunctionBase {
public:
    virtual void call() = 0;
};

/// A callable for one-argument signals.
template <class A>
class FunctionArg : public FunctionBase {
public:
    virtual void call(A arg) = 0;
};

/// A callable for two-argument signals.
template <class A, class B>
class Function2Args : public FunctionBase {
public:
    virtual void call(A a, B b) = 0;
};

namespace detail {
// A function pointer is compared through void* because the question is asked
// untyped, of every connection of a signal.
template <class Fn>
inline bool isSameFunction(Fn held, void* fn)
{
    return reinterpret_cast<void*>(held) == fn;
}
}  // namespace detail

/// Calls a plain function with no parameters.
class FunctionVoidGlobal : public FunctionVoid {
public:
    explicit FunctionVoidGlobal(void (*fn)()) : mFn(fn) {}
    bool isGlobalFunction(void* fn) const override { return detail::isSameFunction(mFn, fn); }
    void call() override { mFn(); }

private:
    void (*mFn)();
};

/// Calls a plain function taking A.
template <class A>
class FunctionArgGlobal : public FunctionArg<A> {
public:
    explicit FunctionArgGlobal(void (*fn)(A)) : mFn(fn) {}
    bool isGlobalFunction(void* fn) const override { return detail::isSameFunction(mFn, fn); }
    void call(A arg) override { mFn(arg); }

private:
    void (*mFn)(A);
};

/// Calls a member function of T with no parameters on an object it does not own.
template <class T>
class FunctionVoidMember : public FunctionVoid {
public:
    FunctionVoidMember(T* obj, void (T::*fn)()) : mObj(obj), mFn(fn) {}
    bool isInstance(void* obj) const override { return static_cast<void*>(mObj) == obj; }
    void call() override { (mObj->*mFn)(); }

private:
    T* mObj;
    void (T::*mFn)();
};

/// Calls a member function of T taking A on an object it does not own.
template <class A, class T>
class FunctionArgMember : public FunctionArg<A> {
public:
    FunctionArgMember(T* obj, void (T::*fn)(A)) : mObj(obj), mFn(fn) {}
    bool isInstance(void* obj) const override { return static_cast<void*>(mObj) == obj; }
    void call(A arg) override { (mObj->*mFn)(arg); }

private:
    T* mObj;
    void (T::*mFn)(A);
};

/// Calls a member function of T taking A and B on an object it does not own.
template <class A, class B, class T>
class Function2ArgsMember : public Function2Args<A, B> {
public:
    Function2ArgsMember(T* obj, void (T::*fn)(A, B)) : mObj(obj), mFn(fn) {}
    bool isInstance(void* obj) const override { return static_cast<void*>(mObj) == obj; }
    void call(A a, B b) override { (mObj->*mFn)(a, b); }

private:
    T* mObj;
    void (T::*mFn)(A, B);
};

}  // namespace vxRTB
