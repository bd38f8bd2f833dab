// What the manipulators' tests on a document view share: the document
// view's fixture with the manipulators' services of a document, finger
// gestures through the dispatcher in virtual time, one transaction per
// claimed interaction as the call stack makes it; for the skeleton handles
// the starting figure's body drawn by the implicit module, a front view of
// it and the figure's state.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "Components/Base/Linear/impl/vxLinear.h"
#include "Framework/DataModel/gui/Implicit/akDMGImplicitInitialize.h"
#include "Framework/DataModel/gui/akDMGTestSupport.h"
#include "Framework/Events/akEVDispatcher.h"
#include "Framework/Events/akEVTestSupport.h"
#include "Framework/Events/akEVTouchEvent.h"
#include "Framework/Events/akEVVirtualTimers.h"
#include "Framework/Manipulators/akMNPManager.h"
#include "Framework/Manipulators/akMNPTxnManager.h"
#include "Framework/Manipulators/skeleton/akMNPSkelManip.h"
#include "Framework/Manipulators/skeleton/akMNPSkeletonInitialize.h"
#include "Framework/Platform/Image/akImageIO.h"
#include "Framework/Resources/akRESReadResourceFilesMsg.h"
#include "Framework/Support/Properties/akSupportProperty.h"
#include "Framework/Support/Properties/akSupportPropertyAccess.h"
#include "Framework/Support/Properties/akSupportPropertySet.h"

namespace skeltest {

using akEVTest::kBegan;
using akEVTest::kEnded;
using akEVTest::kMoved;

/// One vertex or segment of the figure as plain numbers, for exact
/// comparisons of whole states.
using VertexState = std::tuple<double, double, double, bool>;
using SegmentState = std::tuple<double, double, double, double, double, double, float, float>;
struct FigureState {
    std::vector<VertexState> vertices;
    std::vector<SegmentState> segments;
    bool operator==(const FigureState&) const = default;
};

/// What a skeleton manipulator's three signals said, in order.
struct SignalRecord {
    std::vector<akDMD::Skeleton::Vertex*> nominated;
    std::vector<vxLinear::Point> interest;
    int ends = 0;

    void onNominated(akDMD::Skeleton::Vertex* v) { nominated.push_back(v); }
    void onInterest(const vxLinear::Point& p) { interest.push_back(p); }
    void onEnd() { ++ends; }
    void listen(akMNP::SkelManip& manip, vxRTB::SignalClient& client)
    {
        manip.sigVertexNominated.addCallback(
            new vxRTB::FunctionArgMember<akDMD::Skeleton::Vertex*, SignalRecord>(this, &SignalRecord::onNominated),
            client);
        manip.sigPointOfInterest.addCallback(
            new vxRTB::FunctionArgMember<const vxLinear::Point&, SignalRecord>(this, &SignalRecord::onInterest),
            client);
        manip.sigInteractionEnd.addCallback(new vxRTB::FunctionVoidMember<SignalRecord>(this, &SignalRecord::onEnd),
                                            client);
    }
};

/// The document view's fixture with the manipulators' services of a
/// document: dispatcher in virtual time, manager, session properties (132
/// pixels an inch), one transaction per claimed interaction as the call
/// stack makes it. The document's objects are drawn by the view fixture's
/// stand-ins, seen through its camera.
class DocumentManipTest : public dmgtest::DocumentViewTest {
protected:
    void SetUp() override
    {
        DocumentViewTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        setUpView();
        mnpTxn.enable(false);
        ppi = akSupport::Property::createUnTxd("ak.viewport.pixelsPerInch");
        akSupport::set(ppi, 132.0, akSupport::ModComplete);
        properties->insert(ppi);
        akSupport::CallInfo& table = services.table;
        table.add<akEV::Timers>(&timers);
        table.add(&dispatcher);
        table.add(&mnpHandle);
        table.add(properties.get());
        table.add(&loader);
        manager = new akMNP::Manager(mnpHandle, dispatcher);
        table.add(manager);
        dispatcher.sigInteractionStarted.addCallback(
            new vxRTB::FunctionArgMember<akEV::Client&, DocumentManipTest>(this, &DocumentManipTest::onStarted),
            client);
        dispatcher.sigInteractionEnded.addCallback(
            new vxRTB::FunctionArgMember<akEV::Client&, DocumentManipTest>(this, &DocumentManipTest::onEnded), client);
        before = services.txn.commitTransaction();
        ready = true;
    }
    void TearDown() override
    {
        if (ready) {
            keep.clear();
            manager->destroy();
            services.txn.startTransaction();
        }
        DocumentViewTest::TearDown();
    }

    /// The pixel of a world point.
    akEV::Point pixelOf(const vxLinear::Point& p) const
    {
        vxLinear::Point out;
        EXPECT_TRUE(document->camera()->get().project(p, out, true));
        return akEV::Point{int(std::lround(out.mX)), int(std::lround(out.mY))};
    }
    void dispatch(const vx::Reference<akEV::Event>& event) { dispatcher.dispatch(*event); }
    static vx::Reference<akEV::TouchEvent> finger(akEV::TouchPhase phase, akEV::Point at, int taps = 1)
    {
        akEV::TouchMap map;
        map[0] = new akEV::Touch(0, at, at, taps, phase, 0);
        return new akEV::TouchEvent(map);
    }
    /// A one-finger drag through the points, a move of its own to each.
    void drag(const std::vector<akEV::Point>& points)
    {
        dispatch(finger(kBegan, points.front()));
        for (std::size_t i = 1; i < points.size(); ++i)
            dispatch(finger(kMoved, points[i]));
        dispatch(finger(kEnded, points.back()));
    }
    /// A tap, then the time to tell it from a double tap.
    void tap(akEV::Point at, int taps = 1)
    {
        dispatch(finger(kBegan, at, taps));
        dispatch(finger(kEnded, at, taps));
        timers.advance(1.0);
    }
    /// The document update and the manipulators' draw, then a frame.
    void frame()
    {
        documentDraw->draw();
        manager->draw();
        drawSystem->draw();
    }
    void onStarted(akEV::Client&) { services.txn.startTransaction(); }
    void onEnded(akEV::Client&) { states.push_back(services.txn.commitTransaction()); }
    void undoAll() { services.txn.rollToState(before.get()); }
    /// Icons are picked where their images are opaque: they need pixels,
    /// which the table's loader, without image reader, does not give.
    void useImagesWithPixels()
    {
        services.table.remove(&loader);
        services.table.add(&images);
    }

    bool ready = false;
    akImageIO io;
    akRES::Loader images{&io};
    akTXN::Manager mnpTxn;
    akMNP::TxnManager mnpHandle{mnpTxn};
    vx::Reference<akSupport::PropertySet> properties = new akSupport::PropertySet;
    vx::Reference<akSupport::Property> ppi;
    akEV::VirtualTimers timers;
    akEV::Dispatcher dispatcher;
    akMNP::Manager* manager = nullptr;
    vx::Reference<akTXN::State> before;
    std::vector<vx::Reference<akTXN::State>> states;
    std::vector<vx::Reference<akMNP::Manipulator>> keep;
    vxRTB::SignalClient client;
};

/// The figure seen from the front (along +y, z up) through an orthographic
/// camera of kView pixels square over x and z from -30 to 30 (z shifted by
/// 6), 10 pixels a unit, its body drawn by the implicit module.
class SkelManipTest : public DocumentManipTest {
protected:
    static constexpr int kView = 600;
    static constexpr double kZShift = 6;

    void SetUp() override
    {
        DocumentManipTest::SetUp();
        if (!ready)
            return;
        akDMG::initializeImplicit();
        akDMG::RegisterObjectDrawMsg registration(*documentDraw);
        services.broadcaster.broadcast(registration);
        // Joints, rings and icons show and are picked with their shipped images.
        useImagesWithPixels();
        akMNP::initializeSkeleton();
        akRES::ReadResourceFilesMsg readImages(&images);
        services.broadcaster.broadcast(readImages);
        setFrontView(kView, kView);
    }

    void setFrontView(int width, int height)
    {
        vxGeom::Camera front = grtest::orthoCamera(width, height, -30, 30);
        front.setWorldToEye(vxLinear::Point(0, 0, kZShift), vxLinear::Point(0, -50, kZShift),
                            vxLinear::Normal(0, 0, 1));
        vxGeom::Camera& camera = document->camera()->modifyCameraDirectly();
        camera = front;
        camera.update();
        pipeline->setCamera(front);
    }
    using DocumentManipTest::pixelOf;
    /// The pixel of a vertex moved by (dx, dy) pixels.
    akEV::Point pixelOf(const akDMD::Skeleton::Vertex* v, int dx = 0, int dy = 0) const
    {
        const akEV::Point at = pixelOf(skeleton->position(v));
        return akEV::Point{at.x + dx, at.y + dy};
    }

    FigureState state() const
    {
        FigureState out;
        for (const akDMD::Skeleton::Vertex* v : akImpTest::verticesOf(*skeleton)) {
            const vxLinear::Point& p = skeleton->position(v);
            out.vertices.emplace_back(p.mX, p.mY, p.mZ, skeleton->isFixedOnPlane(v));
        }
        for (const akDMD::Skeleton::Segment* s : akImpTest::segmentsOf(*skeleton)) {
            const vxLinear::Point &a = skeleton->position1(s), &b = skeleton->position2(s);
            out.segments.emplace_back(a.mX, a.mY, a.mZ, b.mX, b.mY, b.mZ, s->strength1(), s->strength2());
        }
        std::sort(out.vertices.begin(), out.vertices.end());
        std::sort(out.segments.begin(), out.segments.end());
        return out;
    }
    /// The figure's vertex nearest to a point.
    akDMD::Skeleton::Vertex* vertexAt(const vxLinear::Point& p) const
    {
        akDMD::Skeleton::Vertex* best = nullptr;
        double bestDistance = 1e300;
        for (akDMD::Skeleton::Vertex* v : akImpTest::verticesOf(*skeleton))
            if (vxLinear::distance(skeleton->position(v), p) < bestDistance) {
                bestDistance = vxLinear::distance(skeleton->position(v), p);
                best = v;
            }
        return best;
    }
    // The starting figure's joints.
    akDMD::Skeleton::Vertex* pelvis() const { return vertexAt({0, 1.56, 0}); }
    akDMD::Skeleton::Vertex* chest() const { return vertexAt({0, 1.58953, 15.8346}); }
    akDMD::Skeleton::Vertex* head() const { return vertexAt({0, 1.15744, 24.0562}); }
    akDMD::Skeleton::Vertex* hand() const { return vertexAt({9.80426, 2.26269, 6.92582}); }
    akDMD::Skeleton::Vertex* foot() const { return vertexAt({6.97587, 1.57853, -11.2003}); }
    /// The segment joining two vertices, either way round.
    akDMD::Skeleton::Segment* segmentOf(const akDMD::Skeleton::Vertex* a, const akDMD::Skeleton::Vertex* b) const
    {
        for (akDMD::Skeleton::Segment* s : akImpTest::segmentsOf(*skeleton))
            if ((s->vertex1() == a && s->vertex2() == b) || (s->vertex1() == b && s->vertex2() == a))
                return s;
        return nullptr;
    }
    double minimumRadius() const { return akDMA::skelMinimumRadiusForResolution(skeleton); }
    /// Keeps a manipulator until the end of the test; `signals` hears it.
    template <class M>
    M* kept(vx::Reference<M> made)
    {
        keep.push_back(made.get());
        signals.listen(*made, client);
        return made.get();
    }
    /// The world point of a pixel on the plane y = depth of the front view.
    static vxLinear::Point worldOf(akEV::Point at, double y)
    {
        return vxLinear::Point(at.x / 10.0 - 30, y, at.y / 10.0 - 30 + kZShift);
    }
    /// The scene's items of a manipulator with the debug name.
    int itemsNamed(const char* name) const
    {
        int n = 0;
        for (akGR::DrawItem* item : pipeline->getScene()->getItemsInDrawOrder())
            n += std::string(item->mDebugString.asChar()) == name;
        return n;
    }

    SignalRecord signals;
};

}  // namespace skeltest
