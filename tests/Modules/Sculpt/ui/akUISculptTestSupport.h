// What the sculpt tools' tests share: a headless application started with
// the sculpt module, a new document holding a sculpt cube seen from the
// front, and the document driven by name as the screens drive it (named
// functions, touch events in the property-list form of "dispatchEvent").
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Components/Base/OS/vxOSAppOutput.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/GL/vxGLTestSupport.h"
#include "Components/Geometry/defn/spatial/vxGeomAngleAspect.h"
#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/DataModel/defn/akDMDTypedMod.h"
#include "Framework/DataModel/gui/akDMGPrepareTextures.h"
#include "Framework/Events/akEVTouch.h"
#include "Framework/Graphics/akGRTestSupport.h"
#include "Framework/PList/akPLSTArray.h"
#include "Framework/PList/akPLSTDictionary.h"
#include "Framework/PList/akPLSTScalar.h"
#include "Framework/Support/Properties/akSupportPropertyAccess.h"
#include "Framework/Support/Properties/akSupportPropertySet.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/UI/akUIDocument.h"
#include "Framework/UI/akUIFunctionTable.h"
#include "Framework/UI/akUIHeadlessHost.h"
#include "Framework/UI/akUIInitialize.h"
#include "Framework/UI/akUIToolInfo.h"
#include "Framework/UI/akUIUndoManager.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpClass.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpTessellation.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMesh.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMeshClass.h"
#include "Modules/Sculpt/geom/akSCPMesh.h"
#include "Modules/Sculpt/geom/akSCPTexture.h"
#include "Modules/Sculpt/geom/stroke/akSCPStrokeFixture.h"
#include "Modules/Sculpt/ui/akUISculptInitialize.h"
#include "Modules/Sculpt/ui/akUIBakedFigure.h"
#include "Modules/Skeleton/dataModel/alg/edit/akDMASkelEdit.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeletonMod.h"

namespace sculptui {

inline void startSculptModules()
{
    akUI::initializeSculpt();
    akUI::initializeFramework();
}

inline akDYD::ArgRef argOf(akPLST::Item* item)
{
    return akDYD::ArgRef(new akDYD::Arg(akPLST::ConstItemRef(item)));
}
inline akDYD::ArgRef numberArg(double value)
{
    return argOf(new akPLST::Double(value));
}
inline akDYD::ArgRef textArg(const std::string& text)
{
    return argOf(new akPLST::String(text.c_str()));
}
inline akDYD::ArgRef arrayArg(std::initializer_list<double> numbers)
{
    auto* array = new akPLST::Array;
    for (double n : numbers)
        array->insert(new akPLST::Double(n));
    return argOf(array);
}
inline bool boolOf(const akDYD::ArgRef& result)
{
    return static_cast<const akPLST::Bool&>(*result->item()).value();
}
inline std::string textOf(const akDYD::ArgRef& result)
{
    return static_cast<const akPLST::String&>(*result->item()).value().asChar();
}

/// A headless application with the sculpt module and a new document; with
/// withCube(), the cube [-1, 1]³ of 8 × 8 quads a face as the document's
/// sculpt object, its chart textures prepared, seen from (0, 0, 10) over a
/// 200 × 200 pixel view drawn into a framebuffer of that size.
class SculptUITest : public vxTest::GLTest {
protected:
    void SetUp() override
    {
        vxTest::GLTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        target = std::make_unique<grtest::Framebuffer>(200, 200, true);
        host = std::make_unique<uihost::HeadlessHost>(akUI::PlatformQt, 1, std::uint64_t(1) << 30, &startSculptModules);
        host->imageIO.realImages = true;
        ASSERT_TRUE(boolOf(call("newDocument")));
        call("resizeViewport", {numberArg(200), numberArg(200)});
    }
    void TearDown() override
    {
        host.reset();
        target.reset();
    }

    akUI::Document* document() const { return host->app->getCurrentDocument(); }
    akDYD::ArgRef call(const char* name, const akDYD::Args& args = {})
    {
        return host->app->functionTable()->call(host->app.get(), name, args);
    }
    void invoke(const char* tool) { call("invokeTool", {textArg(tool)}); }

    /// The cube as the document's sculpt object, with its textures, in one
    /// undo step, and the view on it.
    void withCube()
    {
        sculpt = addCube();
        setView(vxLinear::Point(0, 0, 10), vxLinear::Point::origin, vxLinear::Normal::y);
    }
    /// Another sculpt object, a cube whose textures are prepared.
    akDMD::SculptMesh* addCube()
    {
        akDMD::SculptMesh* cube = nullptr;
        {
            akSupport::Context step(host->app.get(), akSupport::Context::Momentary);
            cube =
                akDMD::createSculptMesh(scpstroke::makeCubeMesh(*document()->undoManager()->getDataModelManager(), 8));
            akSupport::ci().get<akDMD::Document>()->addObject(cube->owner());
        }
        document()->draw();
        akSupport::Context step(host->app.get(), akSupport::Context::Momentary);
        akDMG::prepareTextures(cube);
        return cube;
    }
    /// The starting figure baked into the document's sculpt object (its body
    /// hidden, as the bake leaves it), its textures prepared, seen from the
    /// front (-y, z up) so that its height fills most of the view.
    void withFigure()
    {
        akDMD::Skeleton* skeleton = withSkeleton();
        {
            akSupport::Context step(host->app.get(), akSupport::Context::Momentary);
            vx::Reference<akSCP::Mesh> baked =
                sculptbake::bakedStartingFigure(*skeleton, *document()->undoManager()->getDataModelManager());
            ASSERT_TRUE(baked);
            sculpt = akDMD::createSculptMesh(baked);
            akSupport::ci().get<akDMD::Document>()->addObject(sculpt->owner());
            hideBody(skeleton);
        }
        std::array<float, 3> lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (const std::array<float, 3>& p : positions())
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], p[a]);
                hi[a] = std::max(hi[a], p[a]);
            }
        figureHeight = hi[2] - lo[2];
        chest = vxLinear::Point(0, lo[1], lo[2] + 0.65 * figureHeight);
        setView(vxLinear::Point(0, lo[1] - 1.5 * figureHeight, chest.mZ), vxLinear::Point(0, 0, chest.mZ),
                vxLinear::Normal(0, 0, 1));
        document()->draw();
        akSupport::Context step(host->app.get(), akSupport::Context::Momentary);
        akDMG::prepareTextures(sculpt);
    }
    /// The starting figure's skeleton in the document, its body shown.
    akDMD::Skeleton* withSkeleton()
    {
        akSupport::Context step(host->app.get(), akSupport::Context::Momentary);
        akDMD::Skeleton* skeleton = akDMD::createImpSkeleton();
        akSupport::ci().get<akDMD::Document>()->addObject(skeleton->owner());
        akDMD::SkeletonMod mod(skeleton, true);
        akDMA::skelCreateBlank(skeleton);
        mod.send();
        return skeleton;
    }
    /// Inside a call.
    static void hideBody(akDMD::Skeleton* skeleton)
    {
        auto* body = skeleton->owner()->findAttribute<akDMD::ImpTessellation>();
        akDMD::TypedMod<akDMD::ImpTessellation> hide(body);
        body->setSupress(true);
        hide.send();
    }
    void setView(const vxLinear::Point& eye, const vxLinear::Point& at, const vxLinear::Normal& up)
    {
        akSupport::Context step(host->app.get(), akSupport::Context::Const);
        vxGeom::Camera& camera = document()->model()->camera()->modifyCameraDirectly();
        camera.setFrustum(vxGeom::AngleAspect(0.8, 1.0, 0.1, 100.0));
        camera.setWorldToEye(at, eye, up);
        camera.update();
    }
    /// The view pixel (y up) of a world point.
    std::array<int, 2> pixelOf(double x, double y, double z) const
    {
        vxLinear::Point out;
        EXPECT_TRUE(document()->model()->camera()->get().project(vxLinear::Point(x, y, z), out, true));
        return {int(out.mX), int(out.mY)};
    }

    /// One finger through the pixels, as "dispatchEvent" takes it.
    void stroke(const std::vector<std::array<int, 2>>& pixels)
    {
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const akEV::TouchPhase phase = i == 0 ? akEV::TouchPhase::TouchBegan : akEV::TouchPhase::TouchMoved;
            touch(phase, pixels[i], pixels[i == 0 ? 0 : i - 1]);
        }
        touch(akEV::TouchPhase::TouchEnded, pixels.back(), pixels.back());
    }
    void touch(akEV::TouchPhase phase, std::array<int, 2> at, std::array<int, 2> before)
    {
        const auto point = [](std::array<int, 2> p) {
            auto* array = new akPLST::Array;
            array->insert(new akPLST::Double(p[0]));
            array->insert(new akPLST::Double(p[1]));
            return array;
        };
        auto* finger = new akPLST::Dictionary;
        finger->insert("id", new akPLST::Double(0));
        finger->insert("position", point(at));
        finger->insert("prevPosition", point(before));
        finger->insert("tapCount", new akPLST::Double(1));
        finger->insert("phase", new akPLST::Double(double(phase)));
        finger->insert("timestamp", new akPLST::Double(mTime += 0.02));
        auto* touches = new akPLST::Array;
        touches->insert(finger);
        auto* event = new akPLST::Dictionary;
        event->insert("type", new akPLST::Double(8));
        event->insert("touches", touches);
        call("dispatchEvent", {argOf(event)});
    }

    /// The session property of the name.
    vx::Reference<akSupport::Property> session(const char* name)
    {
        akSupport::Context look(host->app.get(), akSupport::Context::Const);
        vx::Reference<akSupport::Property> found = akSupport::ci().get<akSupport::PropertySet>()->find(name);
        EXPECT_TRUE(found) << name;
        return found;
    }
    template <class T>
    void setSession(const char* name, const T& value)
    {
        akSupport::Context step(host->app.get(), akSupport::Context::Const);
        akSupport::set(session(name), value, akSupport::ModComplete);
    }

    akSCP::Mesh& mesh() const { return *sculpt->mesh(); }
    std::vector<std::array<float, 3>> positions() const { return scpstroke::allPositions(mesh()); }
    std::vector<std::vector<unsigned char>> images() const { return imagesOf(*sculpt); }
    static std::vector<std::vector<unsigned char>> imagesOf(const akDMD::SculptMesh& of)
    {
        std::vector<std::vector<unsigned char>> all;
        for (const akSCP::Chart* chart : of.mesh()->mCharts) {
            const vxImage::Image& image = *chart->mTexture->image();
            const auto* bytes = static_cast<const unsigned char*>(image.rawData());
            all.emplace_back(bytes, bytes + image.width() * image.height() * 4);
        }
        return all;
    }

    /// A tool made by its info inside a call, as invokeTool makes it, but
    /// not made the document's tool; gone with destroy().
    template <class T>
    T* make(akUI::ToolInfo* info)
    {
        mInfos.emplace_back(info);
        akSupport::Context step(host->app.get(), akSupport::Context::Momentary);
        return static_cast<T*>(info->create());
    }
    void destroy(akUI::Tool* tool)
    {
        akSupport::Context step(host->app.get(), akSupport::Context::Momentary);
        tool->txnDestroy();
    }
    /// The RGBA bytes of a keyed image.
    std::vector<unsigned char> bytesOf(const akRES::ImageKey& key)
    {
        akSupport::Context look(host->app.get(), akSupport::Context::Const);
        const vx::Reference<vxImage::Image> image = key.access()->getImage();
        const auto* bytes = static_cast<const unsigned char*>(image->rawData());
        return {bytes, bytes + image->width() * image->height() * 4};
    }

    std::unique_ptr<grtest::Framebuffer> target;
    std::unique_ptr<uihost::HeadlessHost> host;
    akDMD::SculptMesh* sculpt = nullptr;
    /// Of the figure: its height and the front of its chest's centre line.
    double figureHeight = 0;
    vxLinear::Point chest;

private:
    double mTime = 0;
    std::vector<std::unique_ptr<akUI::ToolInfo>> mInfos;
};

}  // namespace sculptui
