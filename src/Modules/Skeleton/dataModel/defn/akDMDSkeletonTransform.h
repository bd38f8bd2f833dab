// akDMD::SkeletonTransform, the skeleton object's transform.
#pragma once

#include "Framework/DataModel/defn/Attributes/akDMDTransform.h"

namespace akDMD {

/// Always the identity: skeleton positions are world positions, so every
/// transform applied to the object is ignored.
class SkeletonTransform : public Transform {
public:
    static SkeletonTransform* create(Creator& creator, akDMD::Object* owner)
    {
        return new SkeletonTransform(creator, owner);
    }
    explicit SkeletonTransform(akPF::ReadInterface& ri) : Transform(ri) {}

    /// Sub-packet 1 the transform's output, sub-packet 2 empty.
    void writePF(akPF::WriteInterface& wi) const;
    void readPF(akPF::ReadInterface& ri);

    void onApply(const vxLinear::AffineMatrix&) override {}
    bool onCanApply(SubObject) const override { return true; }
    void onApply(const vx::vector<SubObject>&, const vxLinear::AffineMatrix&) override {}

    Attribute* onClone(Creator& creator, CloneInfo& info) const override
    {
        return new SkeletonTransform(creator, info);
    }

private:
    SkeletonTransform(Creator& creator, akDMD::Object* owner) : Transform(creator, owner) {}
    SkeletonTransform(Creator& creator, CloneInfo& info) : Transform(creator, info) {}
};

}  // namespace akDMD
