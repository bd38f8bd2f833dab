// akUI::ImpDrawTool, "impDrawTool": grows limbs out of joints and shows the
// nominated joint's cut, copy, paste and remove icons.
#pragma once

#include "Modules/Implicit/ui/tools/akUIImpToolBase.h"

namespace akDMA {
class SkelSnapshot;
}
namespace akMNP {
class SkelDrawManip;
class SkelSnipManip;
}  // namespace akMNP

namespace akUI {

/// Two states: no joint nominated (no icons) and one joint nominated (a
/// fresh icon manipulator on it, even when it had one already).
class ImpDrawTool : public ImpToolBase {
public:
    explicit ImpDrawTool(const vxString::CString& name);
    ~ImpDrawTool() override;

    void onVertexNominated(akDMD::Skeleton::Vertex* vertex) override;
    void onTransact(akTXN::Serializer& s) override;

    akMNP::SkelDrawManip* drawManip() const { return mDrawManip.get(); }
    /// Null while no joint is nominated.
    akMNP::SkelSnipManip* snipManip() const { return mSnipManip.get(); }

    /// The limb clipboard of every draw tool of every document, for the
    /// program's life.
    static vx::Reference<akDMA::SkelSnapshot> g_snapshot;

private:
    akDMD::Skeleton* mSkeleton = nullptr;
    vx::Reference<akMNP::SkelDrawManip> mDrawManip;
    vx::Reference<akMNP::SkelSnipManip> mSnipManip;
};

}  // namespace akUI
