// What the picture tests share: a headless application whose new document
// holds a sculpted cube at the origin, seen by the document camera.
#pragma once

#include "Components/GL/vxGLTestSupport.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/DataModel/gui/akDMGDefault3DPipeline.h"
#include "Framework/Graphics/akGRDrawSettings.h"
#include "Framework/PList/akPLSTScalar.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/UI/akUIDocument.h"
#include "Framework/UI/akUIFunctionTable.h"
#include "Framework/UI/akUIUndoManager.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMesh.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMeshClass.h"
#include "Modules/Sculpt/geom/stroke/akSCPStrokeFixture.h"
#include "akUIHeadlessHost.h"

#include <string>
#include <vector>

namespace uipicture {

/// The bytes of an RGBA image, bottom row first.
inline std::vector<vxImage::Byte4> pixelsOf(const vxImage::Image& image)
{
    const auto* first = static_cast<const vxImage::Byte4*>(image.rawData());
    return std::vector<vxImage::Byte4>(first, first + image.width() * image.height());
}

inline bool isClear(const vxImage::Byte4& p)
{
    return p.r == 0 && p.g == 0 && p.b == 0 && p.a == 0;
}

/// Skips (or, under CI, fails) without a GL context.
class FigureDocumentTest : public testing::Test {
protected:
    void SetUp() override
    {
        VX_REQUIRE_GL_CONTEXT();
        vxGL::initializeExtensions();
        newFigureDocument();
    }

    /// Replaces the current document, unsaved or not, by a new one holding
    /// the cube.
    void newFigureDocument()
    {
        call("newDocumentSkipConfirm");
        akSupport::Context step(host.app.get(), akSupport::Context::Momentary);
        akTXN::Manager& manager = *document()->undoManager()->getDataModelManager();
        akSupport::ci().get<akDMD::Document>()->addObject(
            akDMD::createSculptMesh(scpstroke::makeCubeMesh(manager, 4))->owner());
    }

    akUI::Document* document() const { return host.app->getCurrentDocument(); }
    akDYD::ArgRef call(const char* name, const akDYD::Args& args = {})
    {
        return host.app->functionTable()->call(host.app.get(), name, args);
    }
    static akDYD::ArgRef number(double value)
    {
        return akDYD::ArgRef(new akDYD::Arg(akPLST::ConstItemRef(new akPLST::Double(value))));
    }
    static akDYD::ArgRef text(const std::string& value)
    {
        return akDYD::ArgRef(new akDYD::Arg(akPLST::ConstItemRef(new akPLST::String(value.c_str()))));
    }
    /// The pipeline of the current call information.
    static akDMG::Default3DPipeline& pipeline()
    {
        return *static_cast<akDMG::Default3DPipeline*>(akSupport::ci().get<akDMG::GraphicsPipeline>());
    }

    uihost::HeadlessHost host;
};

}  // namespace uipicture
