// What the document view's tests share: a document with a mesh and a
// skeleton object, the services its view needs in the call information as
// the application's document sets them up (draw system, document draw,
// selection sets, graphics pipeline), a framebuffer to draw into, and the
// capture of a debug code's lines.
#pragma once

#include "Framework/DataModel/defn/Attributes/akDMDMesh.h"
#include "Framework/DataModel/defn/akDMDTypedMod.h"
#include "Framework/DataModel/gui/akDMGDefault3DPipeline.h"
#include "Framework/DataModel/gui/akDMGDocumentDraw.h"
#include "Framework/DataModel/gui/akDMGDocumentHitTester.h"
#include "Framework/DataModel/gui/akDMGObjectDraw.h"
#include "Framework/DataModel/gui/selection/akDMGCandidateSet.h"
#include "Framework/DataModel/gui/selection/akDMGSelectionSet.h"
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

/// A stand-in object draw: one quad of its own colour over a range of x,
/// noting each emission's selection and candidate ranges.
class QuadDraw : public akDMG::ObjectDraw {
public:
    QuadDraw(akDMG::DocumentDraw* documentDraw, akDMD::Object* object, double x0, double x1)
        : ObjectDraw(documentDraw, object), mX0(x0), mX1(x1)
    {
    }

    int draws = 0;
    int selected = 0;
    int candidates = 0;
    vx::Reference<akGR::DrawPolicy> policy;

protected:
    void onDraw(akGR::DrawContext& context, akDMG::SelectionIterator selectedBegin,
                akDMG::SelectionIterator selectedEnd, akDMG::SelectionIterator candidateBegin,
                akDMG::SelectionIterator candidateEnd, vx::Reference<akGR::DrawPolicy> drawPolicy) override
    {
        ++draws;
        selected = int(std::distance(selectedBegin, selectedEnd));
        candidates = int(std::distance(candidateBegin, candidateEnd));
        policy = drawPolicy;
        akGR::Draw draw(context, this, false);
        draw.setType(0);
        draw.setDepthInteraction(akGR::kDepthTested);
        draw.setColor(selected ? vxUtil::Color{1, 0, 1, 1} : vxUtil::Color{0, 1, 0, 1});
        draw.setMesh(grtest::square(mX0, -0.5, mX1, 0.5));
        draw.emit();
    }

private:
    double mX0, mX1;
};

/// A document holding a mesh object (a unit square over x from -1 to 0 in
/// one sub-mesh) and a skeleton object with its body, published with a
/// draw system; setUpView() adds what the document's view needs.
/// Frames go to a 128 × 128 target seen through an orthographic camera over x
/// and y from -1 to 1, which is also the document's camera.
class DocumentViewTest : public akImpTest::ImpTest {
protected:
    static constexpr int kSize = 128;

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
        candidates.reset();
        selection.reset();
        hitTester.reset();
        if (documentDraw)
            documentDraw->destroy();
        documentDraw = nullptr;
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

    /// The document draw, the hit tester, the selection sets and the pipeline, registered
    /// and connected in the application's order; the skeleton object drawn
    /// by a stand-in over x from 0 to 1. Frames draw without shadows and
    /// glow.
    void setUpView()
    {
        documentDraw = new akDMG::DocumentDraw(document);
        services.table.add(documentDraw);
        documentDraw->setDrawFactory(typeid(*skeleton->owner()->getClass()),
                                     [](akDMG::DocumentDraw* documentDraw, akDMD::Object* object) {
                                         return new QuadDraw(documentDraw, object, 0, 1);
                                     });
        hitTester = std::make_unique<akDMG::DocumentHitTester>();
        services.table.add(hitTester.get());
        candidates = std::make_unique<akDMG::CandidateSet>();
        services.table.add(candidates.get());
        selection = std::make_unique<akDMG::SelectionSet>();
        services.table.add(selection.get());
        for (akDMG::SelectionSet* set : {static_cast<akDMG::SelectionSet*>(candidates.get()), selection.get()})
            set->sigItemsChanged.addCallback(
                new vxRTB::FunctionArgMember<const akDMG::SelectionItems&, akDMG::DocumentDraw>(
                    documentDraw, &akDMG::DocumentDraw::onSelectionModified));
        pipeline = std::make_unique<akDMG::Default3DPipeline>(*drawSystem);
        services.table.add(static_cast<akDMG::GraphicsPipeline*>(pipeline.get()));
        pipeline->setCamera(camera);
        akGR::DrawSettings settings;
        for (auto item :
             {akGR::DrawSettings::kGroundShadow, akGR::DrawSettings::kSoftShadows, akGR::DrawSettings::kSelectionGlow})
            settings.setEnabled(item, false);
        pipeline->setDrawSettings(settings);
    }

    /// The document's update, then a frame.
    void frame()
    {
        documentDraw->draw();
        drawSystem->draw();
    }
    /// The viewport pixel of a point of the plane z = 0.
    static vxLinear::Point2 viewPoint(double x, double y)
    {
        return vxLinear::Point2((x + 1) / 2 * kSize, (y + 1) / 2 * kSize);
    }
    std::vector<int> pixel(double x, double y) const
    {
        const vxLinear::Point2 at = viewPoint(x, y);
        return target->pixel(int(at.mX), int(at.mY));
    }
    /// The scene's items emitted by the object's draw, in draw order.
    std::vector<akGR::DrawItem*> itemsOf(akDMD::Object* object) const
    {
        std::vector<akGR::DrawItem*> items;
        for (akGR::DrawItem* item : pipeline->getScene()->getItemsInDrawOrder())
            if (item->getOwner() == documentDraw->getDraw(object))
                items.push_back(item);
        return items;
    }
    /// Selects (or makes candidates of) the items in one edit.
    static void insertAll(akDMG::SelectionSet& set, const std::vector<akDMG::SelectionItem>& items)
    {
        set.lock();
        for (const akDMG::SelectionItem& item : items)
            set.insert(item);
        set.unlock();
    }
    QuadDraw& skeletonDraw() const { return static_cast<QuadDraw&>(*documentDraw->getDraw(skeleton->owner())); }

    akRES::Loader loader{nullptr};
    akDMD::Document* document = nullptr;
    vxGeom::Camera camera;
    std::unique_ptr<akGR::DrawSystem> drawSystem;
    akDMD::Mesh* mesh = nullptr;
    akDMD::Skeleton* skeleton = nullptr;
    std::unique_ptr<grtest::Framebuffer> target;
    akDMG::DocumentDraw* documentDraw = nullptr;
    std::unique_ptr<akDMG::DocumentHitTester> hitTester;
    std::unique_ptr<akDMG::CandidateSet> candidates;
    std::unique_ptr<akDMG::SelectionSet> selection;
    std::unique_ptr<akDMG::Default3DPipeline> pipeline;
};

}  // namespace dmgtest
