// A sculpt stroke across the chest of the baked starting figure through the
// sculpt brush tool, beside the same stroke through the sculpt engine.
//
// Ours: the application with the sculpt module, the figure baked into its
// document, "SculptBrush" invoked by name; each stroke is 60 touch events
// handed to the named function "dispatchEvent" as the host hands them (the
// property-list form, made beforehand), so every event is one engine entry:
// a context, the dispatcher and the manipulator manager, the brush
// manipulator's pick and stroke step, and the sculpt-mesh modification it
// sends after each touch point; the stroke is one undo step.
//
// Theirs: the same brush (narrow kernel, raising, size, strength and stamp
// separation as the tool sets them) as an akSCP::GeomStroke fed the same 60
// pixels with the document camera, inside one call of the application in
// mode Momentary, so that it is recorded as one transaction as well.
//
// A third case hands the tool's manipulator the same events inside a single
// call, which separates what the engine entries (a context, its transaction
// and update per event, reading the event's property list) cost from what
// the manipulator adds to the stroke (its cursor pick and the sculpt-mesh
// modification after each touch point).
//
// Between iterations, outside the timing, all go back to the baked figure
// by the document's undo. The ratio lines are ours over theirs.

#include "Components/Base/OS/vxOSAppOutput.h"
#include "Components/Base/OS/vxOSAppOutputStream.h"
#include "Components/Base/String/vxStringIString.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Geometry/defn/spatial/vxGeomAngleAspect.h"
#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/DataModel/defn/akDMDTypedMod.h"
#include "Framework/Events/akEVDispatcher.h"
#include "Framework/Events/akEVPList.h"
#include "Framework/Events/akEVTouch.h"
#include "Framework/Events/akEVVirtualTimers.h"
#include "Framework/PList/akPLSTArray.h"
#include "Framework/PList/akPLSTDictionary.h"
#include "Framework/PList/akPLSTScalar.h"
#include "Framework/Platform/Image/akImageIO.h"
#include "Framework/Support/Properties/akSupportPropertyAccess.h"
#include "Framework/Support/Properties/akSupportPropertySet.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDebug.h"
#include "Framework/UI/akUIApplication.h"
#include "Framework/UI/akUIDocument.h"
#include "Framework/UI/akUIFunctionTable.h"
#include "Framework/UI/akUIInitialize.h"
#include "Framework/UI/akUIUndoManager.h"
#include "Modules/Implicit/dataModel/alg/akDMAImpToSculptMesh.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpClass.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpTessellation.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMesh.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMeshClass.h"
#include "Modules/Sculpt/geom/akSCPMesh.h"
#include "Modules/Sculpt/geom/brush/akSCPSculptBrush.h"
#include "Modules/Sculpt/geom/stroke/akSCPGeomStroke.h"
#include "Modules/Sculpt/ui/akUISculptInitialize.h"
#include "Modules/Skeleton/dataModel/alg/edit/akDMASkelEdit.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeletonMod.h"
#include "akUIBenchFactory.h"
#include "vxBenchGL.h"
#include "vxBenchRatio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using akSupport::Context;

constexpr double kSize = 0.05;
constexpr double kStrength = 0.5;
constexpr int kEvents = 60;
constexpr int kViewWidth = 1600, kViewHeight = 1000;

void startSculptModules()
{
    akUI::initializeSculpt();
    akUI::initializeFramework();
}

struct Engine {
    Engine()
    {
        app = std::make_unique<akUI::Application>(&imageIO, &factory, new akEV::VirtualTimers, akUI::PlatformQt,
                                                  vxOS::sysInfo(), &startSculptModules);
        app->newDocument();
        // The first frame sets the draw system up, as the host's first draw does.
        document()->draw();
    }
    akDYD::ArgRef call(const char* name, const akDYD::Args& args = {})
    {
        return app->functionTable()->call(app.get(), name, args);
    }
    akUI::Document* document() const { return app->getCurrentDocument(); }

    akImageIO imageIO;
    akBench::NoPlatformServices factory;
    std::unique_ptr<akUI::Application> app;
    akDMD::SculptMesh* sculpt = nullptr;
    std::vector<vxLinear::Point2> path;
    std::vector<akDYD::Args> events;
};

std::unique_ptr<Engine> gEngine;

akDYD::ArgRef argOf(akPLST::Item* item)
{
    return akDYD::ArgRef(new akDYD::Arg(akPLST::ConstItemRef(item)));
}

akPLST::Array* pointItem(const vxLinear::Point2& p)
{
    auto* array = new akPLST::Array;
    array->insert(new akPLST::Double(p.mX));
    array->insert(new akPLST::Double(p.mY));
    return array;
}

/// The touch event of the path's sample i in the form "dispatchEvent" takes.
akDYD::Args touchEvent(int i, akEV::TouchPhase phase)
{
    const std::vector<vxLinear::Point2>& path = gEngine->path;
    auto* finger = new akPLST::Dictionary;
    finger->insert("id", new akPLST::Double(0));
    finger->insert("position", pointItem(path[i]));
    finger->insert("prevPosition", pointItem(path[std::max(0, i - 1)]));
    finger->insert("tapCount", new akPLST::Double(1));
    finger->insert("phase", new akPLST::Double(double(phase)));
    finger->insert("timestamp", new akPLST::Double(0.016 * i));
    auto* touches = new akPLST::Array;
    touches->insert(finger);
    auto* event = new akPLST::Dictionary;
    event->insert("type", new akPLST::Double(8));
    event->insert("touches", touches);
    return {argOf(event)};
}

void undoStroke(benchmark::State& state)
{
    state.PauseTiming();
    gEngine->call("undoCurrentDocument");
    state.ResumeTiming();
}

void ours(benchmark::State& state)
{
    for (auto _ : state) {
        for (const akDYD::Args& event : gEngine->events)
            gEngine->call("dispatchEvent", event);
        undoStroke(state);
    }
}

/// The tool's manipulator alone: the same events, already engine events,
/// handed to the document's dispatcher inside one call, so that what the
/// engine entries cost per event is left out.
void manipulatorOnly(benchmark::State& state)
{
    std::vector<vx::Reference<akEV::Event>> events;
    for (const akDYD::Args& event : gEngine->events)
        events.push_back(akEV::asEvent(event[0]->item()));
    for (auto _ : state) {
        {
            Context step(gEngine->app.get(), Context::Momentary);
            for (const auto& event : events)
                gEngine->document()->dispatcher()->dispatch(*event);
        }
        undoStroke(state);
    }
}

void theirs(benchmark::State& state)
{
    akSCP::SculptBrush brush(akSCP::SculptBrush::Sculpt, true);
    brush.params().setSize(float(kSize));
    brush.params().setStrength(float(kStrength));
    brush.params().setStampSeparation(0.1f);
    for (auto _ : state) {
        {
            Context step(gEngine->app.get(), Context::Momentary);
            const vxGeom::Camera& camera = gEngine->document()->model()->camera()->get();
            akSCP::GeomStroke stroke(*gEngine->sculpt->mesh(), brush);
            for (const vxLinear::Point2& p : gEngine->path)
                stroke.addEvent(camera, p);
            stroke.finish();
        }
        undoStroke(state);
    }
}

/// The sum of all vertex coordinates: a stroke changes it.
double positionSum()
{
    double sum = 0;
    for (const akSCP::Chart* chart : gEngine->sculpt->mesh()->mCharts)
        for (int i = 0; i < chart->mNumVertices; ++i)
            sum += double(chart->mVertexData[i].mX) + chart->mVertexData[i].mY + chart->mVertexData[i].mZ;
    return sum;
}

/// The starting figure baked into the document's sculpt object, its body
/// hidden, as the bake leaves a document.
bool bakeFigure(Engine& engine)
{
    akDMD::Skeleton* skeleton = nullptr;
    {
        Context step(engine.app.get(), Context::Momentary);
        skeleton = akDMD::createImpSkeleton();
        akSupport::ci().get<akDMD::Document>()->addObject(skeleton->owner());
        akDMD::SkeletonMod mod(skeleton, true);
        akDMA::skelCreateBlank(skeleton);
        mod.send();
    }
    akDMA::ImpToSculptMesh bake;
    vxUtil::Progress progress;
    if (!bake.run(*vxOS::AppOutput::getInstance(), *skeleton, progress))
        return false;
    Context step(engine.app.get(), Context::Momentary);
    engine.sculpt = akDMD::createSculptMesh(bake.takeMesh(*engine.document()->undoManager()->getDataModelManager()));
    akSupport::ci().get<akDMD::Document>()->addObject(engine.sculpt->owner());
    auto* body = skeleton->owner()->findAttribute<akDMD::ImpTessellation>();
    akDMD::TypedMod<akDMD::ImpTessellation> hide(body);
    body->setSupress(true);
    hide.send();
    return true;
}

/// A view of the figure's front filling most of the height, z up, and a
/// drag across the chest; the tool's settings.
void placeView(Engine& engine)
{
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (const akSCP::Chart* chart : engine.sculpt->mesh()->mCharts)
        for (int i = 0; i < chart->mNumVertices; ++i) {
            const float* p = &chart->mVertexData[i].mX;
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], p[a]);
                hi[a] = std::max(hi[a], p[a]);
            }
        }
    engine.call("resizeViewport", {argOf(new akPLST::Double(kViewWidth)), argOf(new akPLST::Double(kViewHeight))});
    Context step(engine.app.get(), Context::Const);
    const double height = hi[2] - lo[2];
    const vxLinear::Point target(0, 0.5 * (lo[1] + hi[1]), lo[2] + 0.65 * height);
    const vxLinear::Point eye(0, lo[1] - 1.5 * height, target.mZ);
    vxGeom::Camera& camera = engine.document()->model()->camera()->modifyCameraDirectly();
    camera.setWorldToEye(target, eye, vxLinear::Normal(0, 0, 1));
    camera.setFrustum(vxGeom::AngleAspect(0.8, double(kViewWidth) / kViewHeight, 0.1 * height, 10 * height));
    camera.update();
    for (int i = 0; i < kEvents; ++i) {
        const double t = double(i) / (kEvents - 1);
        engine.path.emplace_back(std::round(kViewWidth * (0.47 + 0.06 * t + 0.01 * std::sin(6.0 * t))),
                                 std::round(kViewHeight * (0.39 + 0.22 * t)));
    }
    akSupport::PropertySet& session = *akSupport::ci().get<akSupport::PropertySet>();
    akSupport::set(session.find("ak.sculpt.symmetry"), false, akSupport::ModComplete);
    akSupport::set(session.find("ak.tools.SculptBrush.size"), kSize);
    akSupport::set(session.find("ak.tools.SculptBrush.strength"), kStrength);
}

}  // namespace

int main(int argc, char** argv)
{
    if (!vxBench::makeGLContext())
        return 1;
    akSupport::Debug::getInstance();
    (*vxOS::AppOutput::getInstance())[0].open(vxString::IString("/dev/null", vxString::UTF8), false);
    gEngine = std::make_unique<Engine>();
    if (!bakeFigure(*gEngine)) {
        std::printf("the starting figure did not bake\n");
        return 1;
    }
    placeView(*gEngine);
    gEngine->call("invokeTool", {argOf(new akPLST::String("SculptBrush"))});
    for (int i = 0; i < kEvents; ++i)
        gEngine->events.push_back(touchEvent(i, i == 0 ? akEV::TouchPhase::TouchBegan : akEV::TouchPhase::TouchMoved));
    gEngine->events.push_back(touchEvent(kEvents - 1, akEV::TouchPhase::TouchEnded));

    // One stroke each way must sculpt, or the comparison is empty.
    const double baked = positionSum();
    for (const akDYD::Args& event : gEngine->events)
        gEngine->call("dispatchEvent", event);
    const double byTool = positionSum() - baked;
    gEngine->call("undoCurrentDocument");
    if (byTool == 0 || positionSum() != baked) {
        std::printf("the stroke through the tool did not sculpt the figure, or its undo did not restore it\n");
        return 1;
    }
    std::printf("baked %d charts\n", gEngine->sculpt->mesh()->mNumCharts);

    vxBench::registerTimed("stroke/tool", ours);
    vxBench::registerTimed("stroke/engine", theirs);
    vxBench::registerTimed("stroke/manipulator", manipulatorOnly);
    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\ntool / engine, one stroke of %d events (goal: at most 1.1)\n", kEvents);
    vxBench::printRatio("stroke through the tool / the engine", reporter.time("stroke/tool"),
                        reporter.time("stroke/engine"));
    vxBench::printRatio("  of which the manipulator / the engine", reporter.time("stroke/manipulator"),
                        reporter.time("stroke/engine"));
    benchmark::Shutdown();
    gEngine.reset();
    return 0;
}
