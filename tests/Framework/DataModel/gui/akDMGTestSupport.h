// What the document view's tests share: a document with a mesh and a
// skeleton object, the services its view needs in the call information as
// the application's document sets them up (draw system, document draw,
// selection sets, graphics pipeline), a framebuffer to draw into, and the
// capture of a debug code's lines.
#pragma once

#include "Framework/DataModel/defn/Attributes/akDMDMesh.h"
#include "Framework/DataModel/defn/akDMDTypedMod.h"
#include "Framework/DataModel/gui/akDMGDefault3DPipeline.h"
#include "Framework/Graphics/Scene/akGRDefault3DScene.h"
#include "Framework/Graphics/akGRDrawSettings.h"
#include "Framework/Graphics/akGRTestSupport.h"
#include "Framework/Support/akSupportDebug.h"
#include "Modules/Implicit/dataModel/akImpTestSession.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace dmgtest {

/// The lines printed on a debug code while it lives (or until text()).
class DebugLog {
public:
    explicit DebugLog(akSupport::DebugCode code) : mCode(code)
    {
        akSupport::Debug::getInstance().enable(code);
        testing::internal::CaptureStdout();
    }
    ~DebugLog() { text(); }
    DebugLog(const DebugLog&) = delete;
    DebugLog& operator=(const DebugLog&) = delete;

    const std::string& text()
    {
        if (mCapturing) {
            mText = testing::internal::GetCapturedStdout();
            akSupport::Debug::getInstance().disable(mCode);
            mCapturing = false;
        }
        return mText;
    }
    bool has(const std::string& line) { return text().find(line) != std::string::npos; }

private:
    akSupport::DebugCode mCode;
    bool mCapturing = true;
    std::string mText;
};

/// A document holding a mesh object (a unit square over x from -1 to 0 in
/// one sub-mesh) and a skeleton object with its body, published with a
/// draw system; setUpView() adds what the document's view needs.
/// Frames go to a 32 × 32 target seen through an orthographic camera over x
/// and y from -1 to 1, which is also the document's camera.
class DocumentViewTest : public akImpTest::ImpTest {
protected:
    static constexpr int kSize = 32;

    void SetUp() override
    {
        VX_REQUIRE_GL_CONTEXT();
        vxGL::initializeExtensions();
        document = newBodyProject();
        camera = grtest::orthoCamera(kSize, kSize);
        document->camera()->modifyCameraDirectly() = camera;
        drawSystem = std::make_unique<akGR::DrawSystem>(loader);
        services.table.add(drawSystem.get());
        drawSystem->initialize();
        akGR::DeviceContext& device = *drawSystem->getDeviceContext();
        device.stateMachine()->applyAll(vxRen::BlendState());
        device.stateMachine()->applyAll(vxRen::DepthStencilState());
        device.stateMachine()->applyAll(vxRen::RasterizerState());
        mesh = newMeshObject(-1, 0);
        skeleton = newFigure(document);
        target = std::make_unique<grtest::Framebuffer>(kSize, kSize, true);
    }
    void TearDown() override
    {
        pipeline.reset();
        target.reset();
        drawSystem.reset();
    }

    /// A mesh object in the document over x from x0 to x1 and y from -0.5
    /// to 0.5; its Mesh attribute.
    akDMD::Mesh* newMeshObject(double x0, double x1)
    {
        akDMD::Mesh* created = services.createMesh();
        {
            akDMD::TypedMod<akDMD::Mesh> mod(created);
            created->addSubMesh(grtest::square(x0, -0.5, x1, 0.5));
            mod.send();
        }
        document->addObject(created->owner());
        return created;
    }

    /// The pipeline, registered; only surfaces are drawn.
    void setUpView()
    {
        pipeline = std::make_unique<akDMG::Default3DPipeline>(*drawSystem);
        services.table.add(static_cast<akDMG::GraphicsPipeline*>(pipeline.get()));
        pipeline->setCamera(camera);
        akGR::DrawSettings settings;
        settings.disableAll();
        settings.setEnabled(akGR::DrawSettings::kSurfaces, true);
        pipeline->setDrawSettings(settings);
    }

    std::vector<int> pixel(double x, double y) const
    {
        return target->pixel(int((x + 1) / 2 * kSize), int((y + 1) / 2 * kSize));
    }

    akRES::Loader loader{nullptr};
    akDMD::Document* document = nullptr;
    vxGeom::Camera camera;
    std::unique_ptr<akGR::DrawSystem> drawSystem;
    akDMD::Mesh* mesh = nullptr;
    akDMD::Skeleton* skeleton = nullptr;
    std::unique_ptr<grtest::Framebuffer> target;
    std::unique_ptr<akDMG::Default3DPipeline> pipeline;
};

}  // namespace dmgtest
