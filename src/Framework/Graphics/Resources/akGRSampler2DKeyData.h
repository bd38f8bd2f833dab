// akGR::Sampler2DKeyData and akGR::Sampler2DResource, the bases of every
// key and resource that can be sampled as a 2D texture.
#pragma once

#include "Framework/Graphics/Resources/akGRResourceAccess.h"

namespace vxRen {
class Sampler2D;
class StateMachine;
}  // namespace vxRen

namespace akGR {

class Sampler2DResource : public vxKRCache::Resource {
public:
    Sampler2DResource(int width, int height) : mWidth(width), mHeight(height) {}

    virtual vxRen::Sampler2D* getSampler2D() = 0;
    virtual void enable();
    virtual void disable();
    int width() const { return mWidth; }
    int height() const { return mHeight; }

private:
    int mWidth;
    int mHeight;
};

class Sampler2DKeyAccessor : public ResourceAccess {
public:
    using ResourceAccess::ResourceAccess;
    const Sampler2DKeyAccessor* operator->() const { return this; }
    /// Locks the resource until disable().
    void enable() const { lock<Sampler2DResource>().enable(); }
    void disable() const
    {
        resource<Sampler2DResource>().disable();
        unlock();
    }
};

class Sampler2DKeyData : public vxKRCache::KeyData {
public:
    using ResourceType = Sampler2DResource;
    using Accessor = Sampler2DKeyAccessor;

    Sampler2DKeyData(int width, int height) : mWidth(width), mHeight(height) {}
    int width() const { return mWidth; }
    int height() const { return mHeight; }

private:
    int mWidth;
    int mHeight;
};

/// The state machine of the current draw system; throws vxUtil::Error
/// outside a document with one.
vxRen::StateMachine& currentStateMachine();

}  // namespace akGR
