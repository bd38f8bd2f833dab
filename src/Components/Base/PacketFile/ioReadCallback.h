// ioReadCallback and ioMemberReadCallback, how a simple packet type reaches
// the client code that reads its packets.

#pragma once

/// Reads one packet; the client reaches the reading context through its own
/// ioClientReadContext.
class ioReadCallback {
public:
    virtual ~ioReadCallback() = default;
    virtual void read() = 0;
};

/// Calls a member function of the client's read interface T, which it does
/// not own.
template <class T>
class ioMemberReadCallback : public ioReadCallback {
public:
    ioMemberReadCallback(T* object, void (T::*function)()) : mObject(object), mFunction(function) {}
    void read() override { (mObject->*mFunction)(); }

private:
    T* mObject;
    void (T::*mFunction)();
};
