// The skeleton room's move, pose, scale and shape tools: "impMoveTool",
// "impRotateTool", "impScaleTool" and "impShapeTool".
#pragma once

#include "Modules/Implicit/ui/tools/akUIImpToolBase.h"

namespace akMNP {
class ImpFieldManip;
class ImpScaleManip;
class SkelRotateManip;
class SkelTranslateManip;
}  // namespace akMNP

namespace akUI {

/// Keeps one skeleton manipulator of kind M while it is current; the
/// manipulator does the editing.
template <class M>
class ImpManipTool : public ImpToolBase {
public:
    void onTransact(akTXN::Serializer& s) override;

    M* manip() const { return mManip.get(); }

protected:
    /// Makes the manipulator with `make` once the base is in place.
    ImpManipTool(const vxString::CString& name, vx::Reference<M> (*make)(), const char* hint);
    ~ImpManipTool() override;

private:
    akDMD::Skeleton* mSkeleton = nullptr;
    vx::Reference<M> mManip;
};

/// Moves joints, or whole limbs dragged by a connecting line.
class ImpMoveTool : public ImpManipTool<akMNP::SkelTranslateManip> {
public:
    explicit ImpMoveTool(const vxString::CString& name);
};

/// Poses limbs about a selected joint; leaves the modelling plane and the
/// camera's pivot alone.
class ImpRotateTool : public ImpManipTool<akMNP::SkelRotateManip> {
public:
    explicit ImpRotateTool(const vxString::CString& name);
};

/// Scales limbs up and down.
class ImpScaleTool : public ImpManipTool<akMNP::ImpScaleManip> {
public:
    explicit ImpScaleTool(const vxString::CString& name);
};

/// Changes the thickness of limbs with shaping rings.
class ImpShapeTool : public ImpManipTool<akMNP::ImpFieldManip> {
public:
    explicit ImpShapeTool(const vxString::CString& name);
};

}  // namespace akUI
