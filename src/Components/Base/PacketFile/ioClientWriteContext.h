// ioClientWriteContext, what client write code holds while a file is written.

#pragma once

class ioWriteContext;

/// The base of the client write interfaces of other components.
class ioClientWriteContext {
public:
    explicit ioClientWriteContext(ioWriteContext& context) : mContext(context) {}
    virtual ~ioClientWriteContext() = default;

    ioClientWriteContext(const ioClientWriteContext&) = delete;
    ioClientWriteContext& operator=(const ioClientWriteContext&) = delete;

    ioWriteContext& getContext() const { return mContext; }

private:
    ioWriteContext& mContext;
};
