/*
 * Checks the images that colour ramps generate, one pixel wide and one row per step, and how their
 * keys are shared and kept. The table test adds entries to a ramp and compares the generated rows
 * byte for byte. The other tests follow the key: it stays the same for one ramp until it is
 * removed, and ramps with equal colours get equal keys. The fixture supplies the resource cache
 * that the keys work with.
 */
#include "Framework/Materials/akMATRamp.h"

#include "akMATTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using akMAT::Ramp;
using vxImage::Byte4;
using vxUtil::Color;

const Color kBlack{0, 0, 0, 1};
const Color kWhite{1, 1, 1, 1};
const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};

class Ramps : public ::testing::Test {
protected:
    // The image's rows, bottom first; empty without an image.
    static std::vector<Byte4> rows(const akRES::ImageKey& key)
    {
        // Holding the image in a reference keeps its pixels alive until they have been copied into
        // the vector.
        const vx::Reference<vxImage::Image> image = key.access()->getImage();
        if (!image)
            return {};
        EXPECT_EQ(image->pixelType(), vxImage::PixelType_Byte4);
        EXPECT_EQ(image->width(), 1);
        const Byte4* pixels = static_cast<const Byte4*>(image->rawData());
        // With a width of one, the pixels of successive rows are adjacent, so the height alone
        // gives the end of the range.
        return std::vector<Byte4>(pixels, pixels + image->height());
    }

    restest::TestCache installed;
};

TEST_F(Ramps, RowsRunFromEachEntryExactlyToTheNext)
{
    struct Entry {
        double position;
        Color color;
    };
    // An entry starts at the row position * length, rounded down. With four rows, 0.5 starts at
    // row 2, so black to red fills rows 0 and 1 and red to white fills rows 2 and 3. At 0.1 the
    // start is row 0, which leaves the first segment without rows. Channels are cut to a byte and
    // not rounded: 0.5 * 255 = 127.5 gives 127.
    const struct {
        const char* name;
        Color first, last;
        std::vector<Entry> entries;
        int length;
        std::vector<Byte4> rows;
    } cases[] = {
        {"black to white",
         kBlack,
         kWhite,
         {},
         4,
         {{0, 0, 0, 255}, {85, 85, 85, 255}, {170, 170, 170, 255}, {255, 255, 255, 255}}},
        {"a middle entry starts the second segment again",
         kBlack,
         kWhite,
         {{0.5, kRed}},
         4,
         {{0, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}, {255, 255, 255, 255}}},
        {"a segment one row long holds its first colour",
         kBlack,
         kWhite,
         {{0.5, kRed}, {0.75, kBlue}},
         4,
         {{0, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}, {0, 0, 255, 255}}},
        {"a segment of no row is skipped",
         kBlack,
         kWhite,
         {{0.1, kRed}},
         4,
         {{255, 0, 0, 255}, {255, 85, 85, 255}, {255, 170, 170, 255}, {255, 255, 255, 255}}},
        {"the first entry of a position stays",
         kBlack,
         kWhite,
         {{0.5, kRed}, {0.5, kBlue}, {0, kBlue}},
         2,
         {{0, 0, 0, 255}, {255, 0, 0, 255}}},
        {"positions outside [0, 1] are refused",
         kBlack,
         kWhite,
         {{-0.5, kRed}, {1.5, kRed}, {std::nan(""), kRed}},
         2,
         {{0, 0, 0, 255}, {255, 255, 255, 255}}},
        {"one row", kRed, kBlue, {}, 1, {{255, 0, 0, 255}}},
        {"channels are limited to a byte", {2, -1, 0.5f, 0.2f}, kWhite, {}, 1, {{255, 0, 127, 51}}},
        {"no row, no image", kBlack, kWhite, {}, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ramp ramp(c.first, c.last);
        for (const Entry& entry : c.entries)
            ramp.addEntry(entry.position, entry.color);
        EXPECT_EQ(rows(ramp.generateImage(c.length)), c.rows);
    }
}

TEST_F(Ramps, ImageIsMadeOnceAndKeptWhateverComesLater)
{
    Ramp ramp(kBlack, kWhite);
    const akRES::ImageKey key = ramp.generateImage(1024);
    // The second length is ignored: asking for 16 rows returns the key of the 1024-row image.
    EXPECT_EQ(ramp.generateImage(16).shim(), key.shim());
    EXPECT_EQ(key->size(), vxLinear::Tuple2(1, 1024));

    // A later entry changes neither the key nor its image, even made again.
    const std::vector<Byte4> before = rows(key);
    ramp.addEntry(0.5, kRed);
    // The two end colours count as entries too, so one addition makes three.
    EXPECT_EQ(ramp.getEntries().size(), 3);
    EXPECT_EQ(ramp.generateImage(1024).shim(), key.shim());
    installed.cache.clear();
    EXPECT_EQ(rows(key), before);
}

TEST_F(Ramps, RampsOfOtherColoursHaveOtherImages)
{
    Ramp red(kBlack, kRed);
    Ramp blue(kBlack, kBlue);
    Ramp blueAgain(kBlack, kBlue);
    const akRES::ImageKey redImage = red.generateImage(2);
    const akRES::ImageKey blueImage = blue.generateImage(2);
    EXPECT_NE(redImage.shim(), blueImage.shim());
    EXPECT_EQ(rows(redImage).back(), (Byte4{255, 0, 0, 255}));
    EXPECT_EQ(rows(blueImage).back(), (Byte4{0, 0, 255, 255}));
    // Separate ramps with the same colours and length arrive at the same key, so the key depends
    // on content and not on the Ramp object.
    EXPECT_EQ(blueAgain.generateImage(2).shim(), blueImage.shim());
}

TEST_F(Ramps, RemovedImageIsMadeAgain)
{
    Ramp ramp(kBlack, kWhite);
    akRES::ImageKey key = ramp.generateImage(4);
    const akRES::ImageKey held = key;
    key.remove();
    // Once the old image is removed the requested length counts again, hence eight rows and not
    // four.
    const akRES::ImageKey again = ramp.generateImage(8);
    EXPECT_NE(again.shim(), held.shim());
    EXPECT_EQ(rows(again).size(), 8u);
}

}  // namespace
