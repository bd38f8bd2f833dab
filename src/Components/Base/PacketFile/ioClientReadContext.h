// ioClientReadContext, what client read code holds while a file is read.

#pragma once

class ioReadContext;

/// The base of the client read interfaces of other components: it gives
/// their packet types the reading context, and is told around every packet.
class ioClientReadContext {
public:
    explicit ioClientReadContext(ioReadContext& context) : mContext(context) {}
    virtual ~ioClientReadContext() = default;

    ioClientReadContext(const ioClientReadContext&) = delete;
    ioClientReadContext& operator=(const ioClientReadContext&) = delete;

    virtual void prePacketRead() {}
    virtual void postPacketRead() {}

    ioReadContext& getContext() const { return mContext; }

private:
    ioReadContext& mContext;
};
