/*
 * Checks how an image affordance turns the name of an image set and a state into an image key. The
 * fixture puts a loader among the current services, where the affordance finds it without being
 * handed one, and expected keys are requested from that same loader. Besides the packaged images,
 * the tests cover unknown states, sets that lack a variant, names of plain images and names that
 * resolve to nothing.
 */
#include "Framework/DataModel/gui/akDMGImageAffordance.h"

#include "Components/Base/vxBaseTestSupport.h"
#include "Components/GL/vxGLTestSupport.h"
#include "Components/Image/defn/vxImageTypedImage.h"
#include "Framework/Platform/Image/akImageIO.h"
#include "Framework/Resources/akRESImageResource.h"
#include "Framework/Resources/akRESTestCache.h"
#include "Framework/Resources/akRESTestSupport.h"
#include "Framework/Support/akSupportDebug.h"

#include <gtest/gtest.h>

namespace {

using namespace akDMG;

/// A loader over the packaged resources, with the document view's own
/// resource file read, among the current services.
class Affordances : public testing::Test {
protected:
    Affordances()
    {
        // Comes first in the fixture, since an affordance is given only a name and has to find the
        // loader through the services.
        cache.services.add(&loader);
        loader.parseLuaFile(loader.getDataModelGUIImageResourcePath().file(L"DMG.lua"));
    }

    akRES::ImageKey key(const char* set, const char* item) const { return loader.createImageKey(set, item, 0); }

    restest::TestCache cache;
    // Declared before the loader, which is given its address and must be destroyed first.
    akImageIO io;
    akRES::Loader loader{&io};
};

TEST_F(Affordances, TheDocumentViewsImagesDecodeInTheirThreeVariants)
{
    for (const char* set : {"DMG/PointSnapResult", "DMG/SurfaceSnapResult"}) {
        std::vector<const vxImage::Image*> images;
        for (const char* item : {"default", "highlight", "selected"}) {
            const akRES::ImageKey image = key(set, item);
            // A valid key only says that the name was resolved; the image itself is tested through
            // access() below.
            ASSERT_TRUE(image) << set << " " << item;
            const vx::Reference<akRES::ImageResource> resource = image.access();
            ASSERT_TRUE(resource->getImage()) << set << " " << item;
            // The pixel offset below counts on 16 pixels a row: 8 * 16 + 8 = 136 is column 8 of
            // row 8.
            EXPECT_EQ(resource->getImage()->width(), 16);
            // The variants differ in colour at the marker's centre.
            const auto* centre = static_cast<const vxImage::Byte4*>(resource->getImage()->rawData()) + 8 * 16 + 8;
            // Each variant is compared with all earlier ones of its set, which makes three
            // comparisons for three variants, each over the four bytes of one pixel.
            for (const vxImage::Image* other : images)
                EXPECT_NE(std::memcmp(centre, static_cast<const vxImage::Byte4*>(other->rawData()) + 8 * 16 + 8, 4), 0)
                    << set << " " << item;
            images.push_back(resource->getImage().get());
        }
    }
    const akRES::ImageKey plane = loader.createImageKey("DMG//ModelingPlane", 0);
    ASSERT_TRUE(plane);
    EXPECT_TRUE(plane.access()->getImage());
}

TEST_F(Affordances, EachStateShowsItsVariant)
{
    ImageAffordance marker("DMG/PointSnapResult");
    // The order of the rows matters, because one marker runs through them all. The states 7 and -1
    // expect "selected" only because they follow that state, and the last row shows that the
    // marker still reacts after them.
    const struct Case {
        int state;
        const char* expected;
    } cases[] = {
        {kAffordanceDefault, "default"},
        {kAffordanceHighlight, "highlight"},
        {kAffordanceSelected, "selected"},
        {7, "selected"},  // an unknown state keeps the current image
        {-1, "selected"},
        {kAffordanceDefault, "default"},
    };
    // A new affordance shows the default image before any call of setState().
    EXPECT_EQ(marker.currentImage().shim(), key("DMG/PointSnapResult", "default").shim());
    for (const Case& c : cases) {
        // The cast is needed because 7 and -1 are no enumerators.
        marker.setState(AffordanceState(c.state));
        EXPECT_EQ(marker.currentImage().shim(), key("DMG/PointSnapResult", c.expected).shim()) << c.state;
    }
}

TEST_F(Affordances, MissingVariantsFallBackToTheDefaultImage)
{
    vxTest::ScratchFolder scratch;
    // Only the Lua file is written, not the pictures it names. That is enough here, since keys are
    // compared and never accessed.
    scratch.writeText("Probe.lua", R"(ResourceLibrary{ name="Probe", type="resource",
        ImageLibrary{ name="", Image{ name="Plain", file="Plain.png" }, Image{ name="Pick", file="Pick.png" } },
        ImageSet{ name="OnlySelected", ImageItem{ type="default", name="Plain" },
                  ImageItem{ type="selected", name="Pick" } } })");
    ASSERT_TRUE(loader.parseLuaFile(vxOS::Filename(scratch.path("Probe.lua"))));
    const akRES::ImageKey plain = loader.createImageKey("Probe//Plain", 0);
    const akRES::ImageKey pick = loader.createImageKey("Probe//Pick", 0);

    // A set without a highlight item; a name that is a plain image.
    ImageAffordance set("Probe/OnlySelected"), image("Probe/Plain");
    // The set finds its own image for the selected state only and falls back to the default for
    // highlight, while the name of a plain image gives that image in all three states.
    const struct Case {
        AffordanceState state;
        akRES::ImageKey forSet, forImage;
    } cases[] = {
        {kAffordanceHighlight, plain, plain},
        {kAffordanceSelected, pick, plain},
        {kAffordanceDefault, plain, plain},
    };
    for (const Case& c : cases) {
        set.setState(c.state);
        image.setState(c.state);
        EXPECT_EQ(set.currentImage().shim(), c.forSet.shim()) << c.state;
        EXPECT_EQ(image.currentImage().shim(), c.forImage.shim()) << c.state;
    }
}

TEST_F(Affordances, ANameThatResolvesToNothingLeavesNoImageAndSaysSo)
{
    vxTest::OutputCapture output;
    // Switched on before the affordance is made, so that a message from its constructor is
    // captured too.
    akSupport::Debug::getInstance().enable(akSupport::kDebugGraphicsDraw);
    ImageAffordance missing("DMG/NoSuchMarker");
    missing.setState(kAffordanceHighlight);
    // The debug flags belong to a single shared instance, so this one is switched off again before
    // the checks to keep it from other tests.
    akSupport::Debug::getInstance().disable(akSupport::kDebugGraphicsDraw);
    EXPECT_FALSE(missing.currentImage());
    EXPECT_NE(output.text().find("no image \"DMG/NoSuchMarker\""), std::string::npos) << output.text();
}

}  // namespace
