// What the widget tests share: a shown HUD over a 300 by 60 viewport with a
// dispatcher in virtual time, a resource library "HUD" whose images have
// known sizes and colours, and a text renderer of fixed metrics.
#pragma once

#include <map>
#include <string>
#include <tuple>

#include "Components/Base/vxBaseTestSupport.h"
#include "Framework/Events/akEVTestSupport.h"
#include "Framework/Events/akEVVirtualTimers.h"
#include "Framework/Graphics/Text/akGRStringRenderer.h"
#include "Framework/HUD/akHUDDrawTestSupport.h"
#include "Framework/Resources/akRESLoader.h"
#include "Framework/Resources/akRESTestSupport.h"

namespace hudtest {

/// Every image file of the library as a solid image: name to width, height
/// and colour.
class SolidImageIO : public restest::FakeImageIO {
public:
    using FakeImageIO::FakeImageIO;
    // Looks up only the file name, so the directory in the path makes no difference. A name
    // missing from the table makes at() throw std::out_of_range, so each image added to
    // kHUDResources needs an entry in images too.
    vx::Reference<vxImage::Image> load(const vxString::IString& path) override
    {
        const std::string file = std::filesystem::path(path.asUTF8()).filename().string();
        const auto& [width, height, colour] = images.at(file);
        return grtest::rgbaImage(width, height, [&](int, int) { return colour; });
    }

    // Also drives SetUp(), which creates one file on disk for each key. The Toggle images differ
    // from each other in size as well as in colour, so a test can tell from either which one was
    // drawn.
    std::map<std::string, std::tuple<int, int, vxImage::Byte4>> images{
        {"slider.png", {200, 10, {128, 128, 128, 255}}}, {"grip.png", {12, 16, {255, 255, 255, 255}}},
        {"avail.png", {30, 20, {0, 255, 0, 255}}},       {"unavail.png", {24, 18, {128, 128, 128, 255}}},
        {"hover.png", {32, 22, {255, 255, 0, 255}}},     {"off.png", {40, 10, {255, 0, 0, 255}}},
    };
};

// Toggle gives each of the three item types its own image, while ToggleOff gives all three the
// same one, so that set looks alike whatever the type.
inline const char* const kHUDResources = R"(
ResourceLibrary
{
    name = "HUD",
    type = "resource",
    ImageLibrary
    {
        name = "",
        Image{ name="Slider", file="slider.png" },
        Image{ name="SliderGrip", file="grip.png" },
        Image{ name="ToggleAvail", file="avail.png" },
        Image{ name="ToggleUnavail", file="unavail.png" },
        Image{ name="ToggleHover", file="hover.png" },
        Image{ name="ToggleOff", file="off.png" },
    },
    ImageSet
    {
        name = "Toggle",
        ImageItem{ type="avail", name="ToggleAvail" },
        ImageItem{ type="unavail", name="ToggleUnavail" },
        ImageItem{ type="hover", name="ToggleHover" },
    },
    ImageSet
    {
        name = "ToggleOff",
        ImageItem{ type="avail", name="ToggleOff" },
        ImageItem{ type="unavail", name="ToggleOff" },
        ImageItem{ type="hover", name="ToggleOff" },
    },
}
)";

/// Fixed metrics: 6 pixels a character across and 10 down, opaque white.
class FixedMetricsRenderer : public akGR::StringRenderer {
public:
    // Ignores the font. The width counts bytes, not characters: "abc" gives 18 by 10, a two-byte
    // UTF-8 character takes 12 pixels, and empty text gives width 0.
    vx::Reference<vxImage::Image> render(const vxString::IString& text, const akGR::Font&) override
    {
        return grtest::rgbaImage(int(6 * std::strlen(text.asUTF8())), 10,
                                 [](int, int) { return vxImage::Byte4{255, 255, 255, 255}; });
    }
};

class WidgetTest : public DrawAlgTest {
protected:
    void SetUp() override
    {
        DrawAlgTest::SetUp();
        // A fatal failure or skip in the base set-up returns only from that function, so it has to
        // be tested here before the members it prepares are used.
        if (HasFatalFailure() || IsSkipped())
            return;
        restest::copyPrelude(scratch.root + "/res");
        std::filesystem::create_directories(scratch.root + "/res/HUD");
        // The files are empty because the pixels come from SolidImageIO::load().
        for (const auto& image : io.images)
            scratch.writeText("res/HUD/" + image.first, "");
        scratch.writeText("HUD.lua", kHUDResources);
        cache->services.add(&resources);
        ASSERT_TRUE(resources.parseLuaFile(vxOS::Filename(scratch.path("HUD.lua"))));
        cache->services.add<akEV::Timers>(&timers);
        // Reads the pointer, not the renderer member, so a derived fixture that wants another
        // renderer must set textRenderer before this set-up runs.
        cache->services.add<akGR::StringRenderer>(textRenderer);
        viewport.setSize(300, 60);
        manager->updateViewport();
    }

    /// A view placed at (left, top) under the root.
    void place(const vx::Reference<akHUD::View2d>& view, double left, double top)
    {
        view->setLeft({0, left, true});
        view->setTop({0, top, true});
        manager->addView(view);
    }
    // Draws first, so that a view added or changed since the last event has been through a draw
    // before the event arrives.
    void dispatch(const vx::Reference<akEV::Event>& event)
    {
        manager->draw();
        dispatcher.dispatch(*event);
    }
    // Both touches carry id 1 and the same point, and a draw falls between them as well as before
    // the first.
    void tap(int x, int y)
    {
        dispatch(akEVTest::touches({{1, x, y, akEVTest::kBegan}}));
        dispatch(akEVTest::touches({{1, x, y, akEVTest::kEnded}}));
    }

    vxTest::ScratchFolder scratch;
    // Built from scratch.root and then handed to resources by address, so scratch, io and
    // resources must stay declared in this order.
    SolidImageIO io{scratch.root + "/res"};
    akRES::Loader resources{&io};
    akEV::VirtualTimers timers;
    FixedMetricsRenderer renderer;
    /// Registered at set-up.
    akGR::StringRenderer* textRenderer = &renderer;
};

}  // namespace hudtest
