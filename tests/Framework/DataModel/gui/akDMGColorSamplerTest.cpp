// The colour sampler: the texel of the hit vertex becomes the paint colour.
#include "Framework/DataModel/gui/akDMGColorSampler.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "Components/Image/defn/vxImageTypedImage.h"
#include "Framework/Support/Properties/akSupportPropertyAccess.h"
#include "Framework/Support/Properties/akSupportPropertySet.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Modules/Sculpt/geom/akSCPTexture.h"
#include "Modules/Sculpt/geom/query/akSCPIntersect.h"
#include "Modules/Sculpt/geom/stroke/akSCPStrokeFixture.h"

namespace {

class DMGColorSampler : public testing::Test {
protected:
    // A value, not a vector: the fixture fills every texel of every chart.
    using Channels = std::array<long, 4>;

    DMGColorSampler()
    {
        txn.startTransaction();
        mesh = scpstroke::makeCubeMesh(txn, 4);
        txn.commitTransaction();
        for (int c = 0; c < mesh->mNumCharts; ++c) {
            vxImage::Image& image = *mesh->mCharts[c]->mTexture->image();
            auto* bytes = static_cast<unsigned char*>(image.rawData());
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const Channels t = texel(x, y, c);
                    std::copy(t.begin(), t.end(), bytes + 4 * (y * image.width() + x));
                }
        }
        color = akSupport::Property::createUnTxd("ak.tools.PaintBrush.color");
        properties->insert(color);
        services.add(properties.get());
        akSupport::setCallInfoFunc([this]() -> akSupport::CallInfo& { return services; });
    }
    ~DMGColorSampler() override
    {
        akSupport::setCallInfoFunc({});
        txn.startTransaction();
        mesh.reset();
        txn.commitTransaction();
    }

    /// What each chart's texel (x, y) holds: the low bytes of x and y, their
    /// high nibbles, the chart (images are at most 4096 texels a side).
    static Channels texel(int x, int y, int chart)
    {
        return {x & 255, y & 255, (x >> 8) * 16 + (y >> 8), chart};
    }
    /// The paint colour's channels, stored from 0 to 1, as bytes.
    Channels sampled() const
    {
        const vxUtil::Color c = akSupport::get<vxUtil::Color>(color);
        return {std::lround(c.red * 255), std::lround(c.green * 255), std::lround(c.blue * 255),
                std::lround(c.alpha * 255)};
    }

    akTXN::Manager txn;
    vx::Reference<akSCP::Mesh> mesh;
    vx::Reference<akSupport::PropertySet> properties = new akSupport::PropertySet;
    vx::Reference<akSupport::Property> color;
    akSupport::CallInfo services;
    vxGeom::Camera camera = scpstroke::makeCamera(vxLinear::Point(0.3, -6, 0.2), vxLinear::Point(0.3, 0, 0.2));
    akDMG::ColorSampler sampler;
};

TEST_F(DMGColorSampler, TheHitVertexsOwnTexelBecomesThePaintColour)
{
    const vxLinear::Point2 centre(200, 200);
    vxLinear::Point hit;
    vxLinear::Normal normal;
    akSCP::GlobalIndex vertex;
    ASSERT_TRUE(akSCP::intersect(*mesh, camera, centre, hit, normal, vertex));
    akSCP::Chart& chart = *mesh->mCharts[vertex.mChart];
    const int w = chart.mTexture->image()->width(), h = chart.mTexture->image()->height();

    // Coordinates of 1 stay inside the image; coordinates outside 0 to 1 are clamped.
    struct Case {
        float u, v;
        int x, y;
    } const cases[] = {
        {0.5f, 0.25f, int(0.5f * (1 - 1e-6f) * w), int(0.25f * (1 - 1e-6f) * h)},
        {1.0f, 1.0f, w - 1, h - 1},
        {-0.5f, 3.0f, 0, h - 1},
    };
    for (const Case& c : cases) {
        chart.mUVs[vertex.mLocal] = akSCP::UV{c.u, c.v};
        sampler.apply(*mesh, camera, centre);
        EXPECT_EQ(sampled(), texel(c.x, c.y, vertex.mChart)) << c.u << "," << c.v;
    }
}

TEST_F(DMGColorSampler, AMissOrASessionWithoutTheColourChangesNothing)
{
    akSupport::set(color, vxUtil::Color{1 / 255.0f, 2 / 255.0f, 3 / 255.0f, 4 / 255.0f}, akSupport::ModComplete);
    sampler.apply(*mesh, camera, vxLinear::Point2(2, 2));  // beside the cube
    EXPECT_EQ(sampled(), (Channels{1, 2, 3, 4}));

    services = akSupport::CallInfo();
    sampler.apply(*mesh, camera, vxLinear::Point2(200, 200));
    EXPECT_EQ(sampled(), (Channels{1, 2, 3, 4}));
}

}  // namespace
