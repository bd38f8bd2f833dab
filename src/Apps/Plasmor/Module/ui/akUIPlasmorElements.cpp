/*
 * Configures a document's view entirely while the elements are being constructed; afterwards the
 * object only publishes interfaces, and its handlers, update and time report do nothing. The
 * constructor finds the application, the model, the session properties and the pipeline by type in
 * the current call information, so these have to be in place there before createElements is
 * called. A service that is absent is passed over together with the step that needs it.
 */
#include "Apps/Plasmor/Module/ui/akUIPlasmorElements.h"

#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/DataModel/gui/akDMGDefault3DPipeline.h"
#include "Framework/DataModel/gui/akDMGModelingPlanes.h"
#include "Framework/Graphics/Materials/Shaders/akGRBackgroundShader.h"
#include "Framework/Graphics/akGRDrawSettings.h"
#include "Framework/Support/Properties/akSupportPropertyAccess.h"
#include "Framework/Support/Properties/akSupportPropertySet.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/UI/akUIApplication.h"
#include "Framework/UI/akUICameraEventClient.h"

namespace akUI {

namespace {

// The passes the application draws, in the order they are switched on:
// surfaces, the further draw lists, the x-ray passes, the overlay and the
// background; no shadows, back faces or selection highlights.
constexpr akGR::DrawSettings::SceneItem kShownItems[] = {
    akGR::DrawSettings::kSurfaces,   akGR::DrawSettings::kOtherGeometry, akGR::DrawSettings::kOverlay,
    akGR::DrawSettings::kBillboards, akGR::DrawSettings::kBackground,    akGR::DrawSettings::kXRay,
    akGR::DrawSettings::kOnTop,      akGR::DrawSettings::kTypedSurfaces,
};

// Two-pixel lines on a 163 pixels-per-inch screen.
constexpr float kPixelsPerInchPerLineWidth = 81.5f;

}  // namespace

PlasmorElements::PlasmorElements(Document*, CameraEventClient* camera, akDMG::ModelingPlanes* planes) : mCamera(camera)
{
    akSupport::CallInfo& info = akSupport::ci();
    // The callbacks hold a bare `this`, so both connections are registered with the member
    // mSignalClient, which ties them to this object.
    if (Application* application = info.get<Application>())
        application->sigNewDocument.addCallback(
            new vxRTB::FunctionArgMember<Document*, PlasmorElements>(this, &PlasmorElements::onNewDocument),
            mSignalClient);
    if (akDMD::Document* model = info.get<akDMD::Document>())
        model->sigAttributeModified().addCallback(
            new vxRTB::FunctionArgMember<const akDMD::Modification&, PlasmorElements>(
                this, &PlasmorElements::onObjectModified),
            mSignalClient);
    if (planes)
        planes->setVisibility(false);

    // Without a property set the density stays 0, and the line width below comes out as 0 too.
    double pixelsPerInch = 0;
    if (akSupport::PropertySet* properties = info.get<akSupport::PropertySet>())
        akSupport::get(properties->find("ak.viewport.pixelsPerInch"), pixelsPerInch);

    akGR::DrawSettings settings;
    settings.setBackground(new akGR::BackgroundShader(akGR::defaultBackgroundRamp()));
    // Everything is switched off first, so that the passes shown are exactly those of kShownItems,
    // whatever new settings enable by default.
    settings.disableAll();
    for (akGR::DrawSettings::SceneItem item : kShownItems)
        settings.setEnabled(item, true);
    // The width grows in proportion to the density: 163 pixels per inch gives 2.0, 326 gives 4.0.
    settings.mLineWidth = static_cast<float>(pixelsPerInch) / kPixelsPerInchPerLineWidth;
    // The cast gives null when there is no pipeline or it is of another kind; the settings built
    // above are then dropped.
    if (auto* pipeline = dynamic_cast<akDMG::Default3DPipeline*>(info.get<akDMG::GraphicsPipeline>()))
        pipeline->setDrawSettings(settings);
}

void PlasmorElements::addInterfaces(akSupport::CallInfo& info)
{
    // This is the bare pointer given to the constructor, so the camera client has to live as long
    // as it is published here.
    info.add(mCamera);
    info.add(this);
}

void PlasmorElements::update(akHST::UpdateStatus) {}

void PlasmorElements::onNewDocument(Document*) {}

void PlasmorElements::onObjectModified(const akDMD::Modification&) {}

void PlasmorElements::updateTime(double) {}

Elements* createElements(Document* document, CameraEventClient* camera, akDMG::ModelingPlanes* planes)
{
    return new PlasmorElements(document, camera, planes);
}

}  // namespace akUI
