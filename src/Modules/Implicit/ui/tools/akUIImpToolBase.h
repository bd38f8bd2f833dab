// akUI::ImpToolBase, the base of the skeleton room's figure-building tools,
// and akUI::ImpToolInfo, their registry entry.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/Root/vxReference.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Framework/UI/akUITool.h"
#include "Framework/UI/akUIToolInfo.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeleton.h"

namespace akHUD {
class Text;
}
namespace akMNP {
class SkelManip;
}

namespace akUI {

/// Works through one skeleton manipulator that its subclass makes and hands
/// to connectToManip. Starting it shows the document's manipulators again;
/// while it is current, a body that had to thicken thin limbs shows a
/// warning until the next transaction that is not transient; by default the
/// modelling plane and the camera's pivot follow the point the manipulator
/// last worked on. It has no session properties and no property bar.
class ImpToolBase : public Tool {
public:
    explicit ImpToolBase(const vxString::CString& name);
    ~ImpToolBase() override;

    /// The manipulator's three signals reach the hooks below.
    void connectToManip(akMNP::SkelManip* manip);
    /// The tool's hint; nothing shows it.
    void showMessage(const vxString::CString&) {}

    void onTxnStarted(bool transient);
    void onRadiusEnforced();

    /// A joint was nominated, or none (null).
    virtual void onVertexNominated(akDMD::Skeleton::Vertex*) {}
    /// The modelling plane moves through the point, keeping its normal, and
    /// the camera tumbles about it.
    virtual void onPointOfInterest(const vxLinear::Point& p);
    virtual void onInteractionEnd() {}

    /// The radius warning, shown or not.
    akHUD::Text* warning() const { return mWarning.get(); }

protected:
    /// Every connection the tool makes, cut with the tool.
    vxRTB::SignalClient mSignalClient;

private:
    vx::Reference<akHUD::Text> mWarning;
};

/// Makes a T, which takes the tool's name, whenever the name is invoked.
template <class T>
using ImpToolInfo = ToolInfoFor<T>;

}  // namespace akUI
