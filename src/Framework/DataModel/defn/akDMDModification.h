// akDMD::Modification, the record of one change of an attribute, and the
// responses attributes queue on it.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"

namespace akDMD {

class Attribute;

/// Open from construction to send(); while any modification of an attribute
/// is open, its setters may run. send() tells, in this order: the attribute
/// (onModified), each later attribute of its object (onSiblingModified), the
/// object's listeners, the document's listeners, and then the responses
/// queued while it travelled, in queue order. Every modification is sent
/// exactly once; the attribute's open count falls in send(), not in the
/// destructor. Undo and redo send none.
class Modification {
public:
    /// A reaction queued on a modification, run after every listener saw it.
    class ResponseBase {
    public:
        virtual ~ResponseBase() = default;
        virtual void send(const Modification& modification) = 0;
    };

    /// Calls a member function of the target with the modification.
    template <class T>
    class Response : public ResponseBase {
    public:
        using Function = void (T::*)(const Modification&);
        Response(T* target, Function function) : mTarget(target), mFunction(function) {}
        void send(const Modification& modification) override { (mTarget->*mFunction)(modification); }

    private:
        T* mTarget;
        Function mFunction;
    };

    explicit Modification(Attribute* attribute);
    /// Deletes the responses of a modification that was never sent.
    virtual ~Modification();

    Modification(const Modification&) = delete;
    Modification& operator=(const Modification&) = delete;

    /// True for a modification that carries no change worth telling: sending
    /// it then reaches no hook, listener or undo record.
    virtual bool empty() const { return false; }

    Attribute* getAttribute() const { return mAttribute; }
    /// Another modification of the attribute was open when this one was
    /// made: lengthy work acts only on the outermost one.
    bool isNested() const { return mNested; }
    bool isTransacted() const { return mTransacted; }
    bool isSent() const { return mSent; }
    /// The change is not recorded for undo.
    void setNotTransacted() { mTransacted = false; }

    /// Takes ownership; a response queued while the modification is being
    /// sent runs in the same send.
    void addResponse(ResponseBase* response) const { mResponses.push_back(response); }

    void send();

protected:
    virtual void onPreSend() {}
    virtual void onPostSend() {}

private:
    Attribute* mAttribute;
    // Queued by listeners, which see the modification as const.
    mutable vx::vector<ResponseBase*> mResponses;  // owned
    bool mSent = false;
    bool mNested;
    bool mTransacted;
};

}  // namespace akDMD
