// akUI::PlasmorElements, the application's services of every document, and
// akUI::createElements.
#pragma once

#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Framework/UI/akUIElements.h"

namespace akDMD {
class Modification;
}
namespace akDMG {
class ModelingPlanes;
}

namespace akUI {

class CameraEventClient;
class Document;

/// Made for each document when it is built: it hides the modelling planes
/// and gives the document's view the application's draw settings (the
/// background ramp, the scene passes the application shows, and lines
/// sized by the session's pixels per inch, read once here). It publishes
/// the document's camera client and itself while the document is current.
class PlasmorElements : public Elements {
public:
    /// The document is not used: what the elements need is found by type.
    PlasmorElements(Document* document, CameraEventClient* camera, akDMG::ModelingPlanes* planes);

    void addInterfaces(akSupport::CallInfo& info) override;
    void update(akHST::UpdateStatus status) override;

    void onNewDocument(Document* document);
    void onObjectModified(const akDMD::Modification& modification);
    /// The bake's report point; the application keeps no record of it.
    void updateTime(double minutes);

private:
    vxRTB::SignalClient mSignalClient;
    CameraEventClient* mCamera;
};

/// New elements for the document, owned by the caller.
Elements* createElements(Document* document, CameraEventClient* camera, akDMG::ModelingPlanes* planes);

}  // namespace akUI
