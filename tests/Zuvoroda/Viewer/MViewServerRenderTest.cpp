// The server render against the print test server.
#include "Framework/Platform/Image/akImageIOTestSupport.h"
#include "WebServer/akTestPNG.h"
#include "WebServer/akTestWaitFor.h"
#include "WebServer/akTestZuvorodaServer.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Client/zuvorodaClientTestSupport.h"
#include "Zuvoroda/Designs/Design.h"
#include "Zuvoroda/Viewer/MViewTestSupport.h"
#include "Zuvoroda/Viewer/MViewTexture.h"
#include "vxAllocationWatch.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

// Used both to pick renders out of the server's log and to script its replies, so it has to equal
// the path that the viewer asks for.
constexpr char renderPath[] = "/fr/api/model/3D/render/";

// Keeps what the viewer tells its delegate. An empty list shows that nothing was told, which
// several tests rely on.
struct Rendered : MViewRenderDelegate {
    struct Told {
        Design* design;
        QSize size;
        unsigned type;
    };
    std::vector<Told> told;
    void didRender(Design& design, const QImage& image, unsigned type) override
    {
        told.push_back({&design, image.size(), type});
    }
};

}  // namespace

class MViewServerRender : public zuvorodatest::ClientTest {
protected:
    // The client is pointed at the test server before any design or render is used. The design
    // gets the uuid under which the server knows it, and the same value as its render uuid,
    // without which the viewer sends no request.
    void SetUp() override
    {
        ClientTest::SetUp();
        VX_REQUIRE_GL_CONTEXT();
        vxGL::initializeExtensions();
        Zuvoroda::singleton().setServer(QString::fromStdString(service.host()));
        viewer = std::make_unique<mviewtest::Viewer>(64, 48);
        viewer->view.setModel(mviewtest::decodedSquare(1));
        webtest::TestZuvorodaServer::Design served;
        served.name = "Figure";
        design = new Design();
        design->uuid = QString::fromStdString(service.addDesign(served));
        design->render_uuid = design->uuid;
    }
    void TearDown() override
    {
        // The viewer goes first, while the client that the base class set up is still there for
        // any render under way.
        viewer.reset();
        ClientTest::TearDown();
    }

    // The log also holds other requests, such as those that start an edit, so only exact matches
    // of the path are returned, as copies in the order of the log.
    std::vector<webtest::Request> renders()
    {
        std::vector<webtest::Request> found;
        for (const webtest::Request& request : service.web().requests())
            if (request.path == renderPath)
                found.push_back(request);
        return found;
    }

    // Members are destroyed in reverse order, so the server declared first outlives the viewer and
    // the design.
    webtest::TestZuvorodaServer service;
    std::unique_ptr<mviewtest::Viewer> viewer;
    vx::Reference<Design> design;
};

TEST_F(MViewServerRender, TheAddressCarriesTheCameraAndTheMaterial)
{
    MView& view = viewer->view;
    MViewGesture pinch;
    // Scale 0.5 doubles the zoom from 1 to 2, which makes k = 2 / 23.5 below.
    pinch.scale = 0.5;
    view.onPinchGesture(pinch);
    // k = zoom / ((48 - 1) / 2): a move of (11.75, 5.875) points is (1, -0.5).
    MViewGesture move;
    move.translation = {11.75, 5.875};
    view.onPanGesture(move);
    // The pan in the address is divided by the zoom: (1, -0.5) / 2 = (0.5, -0.25). The quaternion
    // is written with its scalar first, so 1, 0, 0, 0 is no turn.
    const QString prefix = QStringLiteral("https://%1/fr/api/model/3D/render/?uuid=%2&width=640&height=480"
                                          "&zoom=2.000000&rotq=1.000000,0.000000,0.000000,0.000000"
                                          "&pan=0.500000,-0.250000")
                               .arg(QString::fromStdString(service.host()), *design->render_uuid);
    EXPECT_EQ(view.getRenderUrl(*design, 640, 480),
              prefix + "&envmap=0&options=raytrace,aa,shadows,ao=32,sun=4,reflect=1&ar=1");

    _xmaterial_ material;
    material.ambient = {0.3f, 0.3f, 0.3f, 1};
    material.diffuse = {1, 0.5f, 0, 1};
    material.specular = {0.2f, 0.2f, 0.2f, 1};
    material.emissive = {0, 0, 0.1f, 1};
    material.transmit = {1, 1, 1, 1};
    material.specular_exponent = 8;
    material.ior = 1.5f;
    material.mean_free_path = 0.25f;
    material.envmap = 1;
    view.setMaterial(&material);
    // Colours become two hex digits a channel, rounded down and without alpha: 0.3 x 255 = 76.5
    // gives 4c, 0.5 gives 7f and 0.1 gives 19. The material's envmap also switches the separate
    // envmap parameter from 0 to 1.
    EXPECT_EQ(view.getRenderUrl(*design, 640, 480),
              prefix + "&envmap=1&options=raytrace,material=full_a4c4c4c_dff7f00_s333333_e000019_tffffff_"
                       "x8.000000_i1.500000_l0.250000,aa,shadows,ao=32,sun=4,reflect=1&ar=1");
}

TEST_F(MViewServerRender, TheAnswerIsShownAndToldToTheDelegate)
{
    Rendered rendered;
    // A width and height of 0 ask for the view's own size, and 7 is merely handed back to the
    // delegate.
    viewer->view.remoteRender(*design, &rendered, 0, 0, QString(), 7);
    EXPECT_TRUE(viewer->view.rendering());
    ASSERT_TRUE(webtest::waitFor([&] { return !rendered.told.empty(); }));
    ASSERT_EQ(rendered.told.size(), 1u);
    EXPECT_EQ(rendered.told[0].design, design.get());
    EXPECT_EQ(rendered.told[0].size, QSize(64, 48));  // the view's size in pixels
    EXPECT_EQ(rendered.told[0].type, 7u);
    EXPECT_FALSE(viewer->view.rendering());
    // From here on the picture stands in for the model, which is no longer drawn.
    EXPECT_FALSE(viewer->view.draw());
    EXPECT_GE(viewer->surface.unpaused, 1);

    const auto sent = renders();
    ASSERT_EQ(sent.size(), 1u);
    const auto header = sent[0].headers.find("X-Zuvoroda-Viewer");
    ASSERT_NE(header, sent[0].headers.end());
    EXPECT_TRUE(std::regex_match(header->second, std::regex("ios/" + viewer->view.uuid().toStdString() + "/[0-9]{13}")))
        << header->second;

    // The server's picture (grey 240) fills the view over a black background.
    viewer->view.setBackgroundColor(Qt::black);
    // Black is needed because the ordinary background, (239, 241, 243), is so close to grey 240
    // that a part left uncovered would go unnoticed.
    viewer->frame();
    EXPECT_TRUE(mviewtest::near(viewer->surface.pixel(32, 24), {240, 240, 240}));
    EXPECT_TRUE(mviewtest::near(viewer->surface.pixel(1, 1), {240, 240, 240}));
}

TEST_F(MViewServerRender, AnEditedDesignIsRenderedByItsSession)
{
    design->beginServerEdit();
    // The session arrives from the server later, and the render must not be asked for before it is
    // there.
    ASSERT_TRUE(webtest::waitFor([&] { return design->edit_session().has_value(); }));
    Rendered rendered;
    viewer->view.remoteRender(*design, &rendered, 20, 10, QStringLiteral("Rendering picture"), 1);
    ASSERT_TRUE(webtest::waitFor([&] { return !rendered.told.empty(); }));
    const auto sent = renders();
    ASSERT_EQ(sent.size(), 1u);
    // The session takes the place of the render uuid, which is still set on the design.
    EXPECT_EQ(sent[0].params.at("uuid"), design->edit_session()->toStdString());
}

TEST_F(MViewServerRender, ASecondRenderCancelsTheFirst)
{
    // Holds back one answer for a second, so that the first render is still open when the second
    // begins.
    service.delayNext("GET", renderPath, 1000);
    Rendered first, second;
    viewer->view.remoteRender(*design, &first, 10, 10, QString(), 1);
    // The first request must have reached the server, or the delay meant for it could fall on the
    // second.
    ASSERT_TRUE(webtest::waitFor([&] { return !renders().empty(); }));
    viewer->view.remoteRender(*design, &second, 20, 20, QString(), 2);
    ASSERT_TRUE(webtest::waitFor([&] { return !second.told.empty(); }));
    EXPECT_TRUE(first.told.empty());
    EXPECT_EQ(second.told[0].size, QSize(20, 20));
}

TEST_F(MViewServerRender, AFailureOrAnAnswerThatIsNoPictureItMayDrawTellsNoOne)
{
    // A picture wider than the viewer draws is refused from its header.
    const webtest::Reply failures[] = {{500, {}, "boom"},
                                       {200, {{"Content-Type", "image/png"}}, "not a picture"},
                                       {200, {{"Content-Type", "image/png"}}, webtest::solidPNG(4097, 1, 0xF0F0F0FF)}};
    // The three cases fail at different stages: the status, the decoding and the size, which is
    // one pixel more than 4096.
    for (const webtest::Reply& reply : failures) {
        service.script("GET", renderPath, reply, 1);
        Rendered rendered;
        // The delegate hears nothing of a failure, so the surface being unpaused once more is the
        // sign that the render is over. The count is taken before the call, as earlier rounds have
        // raised it already.
        const int unpaused = viewer->surface.unpaused;
        viewer->view.remoteRender(*design, &rendered, 10, 10, QString(), 1);
        ASSERT_TRUE(webtest::waitFor([&] { return viewer->surface.unpaused > unpaused; })) << reply.status;
        EXPECT_TRUE(rendered.told.empty()) << reply.status;
        EXPECT_FALSE(viewer->view.rendering()) << reply.status;
        // After a failure the model goes on being drawn.
        EXPECT_TRUE(viewer->view.draw()) << reply.status;
    }
}

// A render whose few pixels come with megabytes of compressed text is read
// for what its pixels hold: the text is never unpacked.
TEST(MViewServerRenderPicture, WhatARenderSaysBesideItsPixelsIsNeverUnpacked)
{
    const std::vector<unsigned char> file = akImageIOTest::hostilePicture("text-chunks.png");
    ASSERT_FALSE(file.empty());
    const QByteArray bytes(reinterpret_cast<const char*>(file.data()), qsizetype(file.size()));
    // Watching starts once the file is loaded and copied, so that its own bytes do not count
    // towards the peak.
    const bool watching = vxTest::AllocationWatch::start();
    EXPECT_EQ(MViewTexture::readPicture(bytes, 4096).size(), QSize(16, 16));
    // The size is checked in any case; only the memory bound depends on the watch.
    if (!watching)
        GTEST_SKIP() << "the bound needs the allocation watch";
    // The pixels need just 16 x 16 x 4 = 1024 bytes, so the bound leaves ample room for the
    // decoder but not for the unpacked text.
    EXPECT_LT(vxTest::AllocationWatch::peak(), 1 << 20);
}

TEST_F(MViewServerRender, WithoutARenderUuidTheLastPictureShowsAndNothingIsAsked)
{
    design->render_uuid.reset();
    Rendered rendered;
    viewer->view.remoteRender(*design, &rendered, 10, 10, QString(), 1);
    // Checked without waiting: with no request to send, the viewer has switched to the last
    // picture by the time the call returns.
    EXPECT_FALSE(viewer->view.draw());
    EXPECT_FALSE(viewer->view.rendering());
    EXPECT_TRUE(renders().empty());
}
