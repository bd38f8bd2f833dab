// What the sculpt tools' tests share: a headless application with GL whose start-up
// files the sculpt tools, with a new document that the tests give a sculpt
// mesh, and the screens' ways of driving it: named calls and session
// property writes.
#pragma once

#include "Components/Base/OS/vxOSAppOutput.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/GL/vxGLTestSupport.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/Graphics/akGRTestSupport.h"
#include "Framework/PList/akPLSTScalar.h"
#include "Framework/Support/Properties/akSupportPropertyAccess.h"
#include "Framework/Support/Properties/akSupportPropertySet.h"
#include "Framework/Support/akSupportBroadcaster.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Transaction/akTXNManager.h"
#include "Framework/UI/akUIDocument.h"
#include "Framework/UI/akUIFunctionTable.h"
#include "Framework/UI/akUIHeadlessHost.h"
#include "Framework/UI/akUIInitializeMessages.h"
#include "Framework/UI/akUIToolSet.h"
#include "Framework/UI/akUIUndoManager.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpClass.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMesh.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMeshClass.h"
#include "Modules/Sculpt/geom/stroke/akSCPStrokeFixture.h"
#include "Modules/Sculpt/ui/akUISculptInitialize.h"
#include "Modules/Sculpt/ui/akUIBakedFigure.h"
#include "Modules/Sculpt/ui/tools/akUISculptChartUVDisplayTool.h"
#include "Modules/Sculpt/ui/tools/akUISculptRenderTool.h"
#include "Modules/Skeleton/dataModel/alg/edit/akDMASkelEdit.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeletonMod.h"

#include <gtest/gtest.h>

#include <memory>

namespace sculptuitest {

/// The modules' start-up of these tests: the sculpt module, then the
/// framework's own.
inline void startSculptTools()
{
    akUI::initializeSculpt();
    akUI::initializeFramework();
}

class SculptToolTest : public testing::Test {
protected:
    static constexpr int kSize = 256;

    /// The photo room renders shadow maps whenever the document updates: the
    /// document is drawn once into an offscreen target of kSize pixels
    /// square, which starts its draw system.
    void SetUp() override
    {
        VX_REQUIRE_GL_CONTEXT();
        vxGL::initializeExtensions();
        target = std::make_unique<grtest::Framebuffer>(kSize, kSize, true);
        ASSERT_TRUE(newDocument());
    }
    bool newDocument()
    {
        if (!host.app->newDocument())
            return false;
        call("resizeViewport", {numberArg(kSize), numberArg(kSize)});
        document()->draw();
        return true;
    }

    akUI::Document* document() const { return host.app->getCurrentDocument(); }
    akDYD::ArgRef call(const char* name, const akDYD::Args& args = {})
    {
        return host.app->functionTable()->call(host.app.get(), name, args);
    }
    static akDYD::ArgRef textArg(const char* text)
    {
        return akDYD::ArgRef(new akDYD::Arg(akPLST::ConstItemRef(new akPLST::String(text))));
    }
    static akDYD::ArgRef numberArg(double value)
    {
        return akDYD::ArgRef(new akDYD::Arg(akPLST::ConstItemRef(new akPLST::Double(value))));
    }
    static bool boolOf(const akDYD::ArgRef& result)
    {
        return static_cast<const akPLST::Bool&>(*result->item()).value();
    }
    void invoke(const char* tool) { call("invokeTool", {textArg(tool)}); }

    /// The charted cube [-1, 1]³, one chart a face of 2n² triangles, added to
    /// the document in a step of its own.
    akDMD::SculptMesh* addCube(int n = 4)
    {
        akSupport::Context step(host.app.get(), akSupport::Context::Momentary);
        akDMD::SculptMesh* sculpt =
            akDMD::createSculptMesh(scpstroke::makeCubeMesh(*document()->undoManager()->getDataModelManager(), n));
        akSupport::ci().get<akDMD::Document>()->addObject(sculpt->owner());
        return sculpt;
    }

    /// The starting figure baked as the application bakes it, its body's
    /// charts mirrored whole; the skeleton leaves the document afterwards,
    /// so that only the baked figure is drawn.
    akDMD::SculptMesh* bakeStartingFigure()
    {
        akDMD::Skeleton* skeleton = nullptr;
        {
            akSupport::Context step(host.app.get(), akSupport::Context::Momentary);
            skeleton = akDMD::createImpSkeleton();
            akSupport::ci().get<akDMD::Document>()->addObject(skeleton->owner());
            akDMD::SkeletonMod mod(skeleton, true);
            akDMA::skelCreateBlank(skeleton);
            mod.send();
        }
        akSupport::Context step(host.app.get(), akSupport::Context::Momentary);
        akDMD::SculptMesh* sculpt = akDMD::createSculptMesh(
            sculptbake::bakedStartingFigure(*skeleton, *document()->undoManager()->getDataModelManager()));
        akDMD::Document* model = akSupport::ci().get<akDMD::Document>();
        model->deleteObject(skeleton->owner());
        model->addObject(sculpt->owner());
        return sculpt;
    }

    vx::Reference<akSupport::Property> session(const char* name) const
    {
        return host.app->getPropertySet()->find(vxString::CString("ak.tools.SculptRender.") + name);
    }
    /// As the screens write a property: one complete change in a call.
    template <class T>
    void write(const char* name, const T& value)
    {
        akSupport::Context call(host.app.get(), akSupport::Context::Momentary);
        akSupport::set(session(name), value, akSupport::ModComplete);
    }

    std::unique_ptr<grtest::Framebuffer> target;
    uihost::HeadlessHost host{akUI::PlatformQt, 1, std::uint64_t(1) << 30, &startSculptTools};
};

}  // namespace sculptuitest
