/*
 * Checks how text is turned into a textured quad and how its images are shared. A fake renderer is
 * registered among the image cache's services, so sizes can be worked out by hand and the render
 * count tells a cached image from a new one. The layout test draws through the fixture's scene and
 * reads the item back, while the other two create image keys and access them directly. The last
 * one swaps the services for a set without a renderer.
 */
#include "Framework/Graphics/Text/akGRDrawText.h"
#include "Framework/Graphics/Text/akGRStringImageKeyData.h"
#include "Framework/Graphics/Text/akGRStringRenderer.h"

#include "Framework/Resources/akRESImageKeyAccessor.h"
#include "Framework/Resources/akRESImageResource.h"
#include "Framework/Support/akSupportDebug.h"
#include "akGRTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace akGR;

/// Fixed metrics: 6 pixels a character across and 10 down at 12 points,
/// scaled with the size; counts its renders.
class FakeRenderer : public StringRenderer {
public:
    vx::Reference<vxImage::Image> render(const vxString::IString& text, const Font& font) override
    {
        ++renders;
        const double scale = font.mSize / 12.0;
        // The length is in UTF-8 bytes, which equals the character count for ASCII text. Both
        // sizes are cut to whole pixels: five characters at 12.5 points give 31.25, hence 31.
        const int width = int(6 * scale * std::strlen(text.asUTF8())), height = int(10 * scale);
        return grtest::rgbaImage(width, height, [](int, int) { return vxImage::Byte4{255, 255, 255, 255}; });
    }
    int renders = 0;
};

class Text : public grtest::GraphicsTest {
protected:
    void SetUp() override
    {
        grtest::GraphicsTest::SetUp();
        // A fatal failure or skip in the base SetUp() ends just that function, so it has to be
        // tested before the draw system and cache are used.
        if (HasFatalFailure() || IsSkipped())
            return;
        cache->services.add<StringRenderer>(&renderer);
        context = DrawContext(drawSystem.get(), drawSystem->allocateID());
        scene = new SimpleScene(&device(), false);
        drawSystem->setActiveScene(scene);
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown() even after a failed or skipped SetUp(), when there may be no
        // draw system.
        if (drawSystem)
            drawSystem->setActiveScene(nullptr);
        scene = nullptr;
        grtest::GraphicsTest::TearDown();
    }
    /// The box of the one item emitted for the text, after its transform.
    vxGeom::BoundingBox emittedBox(int layout, CoordinateSystem system)
    {
        {
            // The inner block ends the Draw before the scene is read. Each call draws with the
            // same context and owner, so the new item takes the place of the last one and the
            // count stays at 1.
            Draw draw(context, &owner, true);
            draw.setCoordinateSystem(system);
            drawText(draw, L"abcd", Font(), TextLayout(layout));
        }
        EXPECT_EQ(scene->getItemsInDrawOrder().size(), 1);
        DrawItem& item = *scene->getItemsInDrawOrder().front();
        EXPECT_TRUE(item.mImageKey.hasData());
        vxGeom::BoundingBox box = item.getGeometry()->getBoundingBox();
        box.transform(item.getTransform());
        return box;
    }

    FakeRenderer renderer;
    DrawContext context{nullptr, 1};
    int owner = 0;
    vx::Reference<SimpleScene> scene;
};

TEST_F(Text, EveryLayoutPlacesTheQuadFromTheAnchor)
{
    // "abcd" at 12 points: 24 by 10 pixels.
    struct Case {
        // The 7 in the table is none of the named layouts used here and is placed like
        // kTextLayoutLeft.
        int layout;
        CoordinateSystem system;
        float x, y;
    } const cases[] = {
        {kTextLayoutLeft, kCoordinatesUp, 0, -10},     {kTextLayoutRight, kCoordinatesUp, -24, -10},
        {kTextLayoutCentre, kCoordinatesUp, -12, -10}, {kTextLayoutMiddle, kCoordinatesDown, -12, -5},
        {kTextLayoutMiddle, kCoordinatesUp, -12, -15}, {7, kCoordinatesUp, 0, -10},
        {kTextLayoutLeft, kCoordinatesDown, 0, -10},
    };
    for (const Case& c : cases) {
        const vxGeom::BoundingBox box = emittedBox(c.layout, c.system);
        EXPECT_EQ(box.mMin[0], c.x) << c.layout << " in " << c.system;
        EXPECT_EQ(box.mMin[1], c.y) << c.layout << " in " << c.system;
        EXPECT_EQ(box.mMax[0] - box.mMin[0], 24);
        EXPECT_EQ(box.mMax[1] - box.mMin[1], 10);
    }
    EXPECT_EQ(renderer.renders, 1) << "one image for one string in one font";
}

TEST_F(Text, StringsAndFontsKeyTheirOwnImages)
{
    const Font twelve(L"Helvetica", 12), twelveAndAHalf(L"Helvetica", 12.5), other(L"DejaVu Sans", 12);
    EXPECT_EQ(compare(twelve, twelveAndAHalf), -1);
    EXPECT_EQ(compare(twelveAndAHalf, twelve), 1);
    EXPECT_EQ(compare(twelve, Font()), 0);
    EXPECT_EQ(compare(other, twelve), -1);

    struct Case {
        const wchar_t* text;
        Font font;
        int renders;
    } const cases[] = {
        {L"label", twelve, 1},          {L"label", Font(), 1}, {L"label", twelveAndAHalf, 2},
        {L"label", other, 3},           {L"other", twelve, 4}, {L"label", twelve, 4},
    };
    std::vector<StringImageKey> keys;
    // The expected counts are running totals: the default font equals Helvetica at 12 points, so
    // the second row adds none, and the last row finds the first row's image again.
    for (const Case& c : cases) {
        keys.push_back(StringImageKey::create(vxString::IString(c.text), c.font));
        keys.back().access();
        EXPECT_EQ(renderer.renders, c.renders) << vxString::IString(c.text).asUTF8() << " " << c.font.mSize;
    }
    EXPECT_EQ(keys[0]->size().mFirst, 30);
    EXPECT_EQ(keys[2]->size().mFirst, 31);
}

TEST_F(Text, WithoutARendererTheImageIsEmptyAndSaysSo)
{
    // A fresh CallInfo drops the renderer that SetUp() registered; the cache itself is then put
    // back.
    cache->services = akSupport::CallInfo();
    cache->services.add(&cache->cache);
    vxTest::OutputCapture output;
    akSupport::Debug::getInstance().enable(akSupport::kDebugGraphicsDraw);
    StringImageKey key = StringImageKey::create(vxString::IString(L"lost"), Font());
    EXPECT_FALSE(key.access()->getImage());
    akSupport::Debug::getInstance().disable(akSupport::kDebugGraphicsDraw);
    EXPECT_NE(output.text().find("no string renderer among the services: \"lost\" has no image"), std::string::npos)
        << output.text();
}

}  // namespace
