// akGR::FBOPool, off-screen framebuffers handed out by description and
// recycled when their keys are dropped.
#pragma once

#include "Framework/Graphics/Resources/akGRFBOKeyData.h"

#include <memory>

namespace akGR {

/// Every request gets a key of its own; the framebuffer behind a dropped key
/// goes to the next request of an equal description, the one returned last
/// first. The framebuffers stay resources of the keyed cache, which may drop
/// free ones (never those behind a live key).
///
/// A framebuffer is free (pooled, unlocked) or in use (locked, behind
/// exactly one live key). Main thread only.
class FBOPool {
public:
    FBOPool();
    ~FBOPool();
    FBOPool(const FBOPool&) = delete;
    FBOPool& operator=(const FBOPool&) = delete;

    /// A new key for the description, on a pooled framebuffer when one is
    /// free; the framebuffer is made on the key's first access.
    FBOKey getKey(const vxRen::FBOInfo& info);

    int numFree() const;
    int numInUse() const;

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

}  // namespace akGR
