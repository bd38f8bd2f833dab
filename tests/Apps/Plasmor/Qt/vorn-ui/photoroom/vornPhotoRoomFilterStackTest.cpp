/*
 * Follows a layered preset from its stored values to a rendered picture. The first test converts
 * single values; the next ones run small stacks built in memory by the two map helpers, and the
 * last two run the presets the room lists. Running a stack yields an image that may have no
 * bounds, so the tests crop it before they render it and look at pixels. The scale handed to each
 * run multiplies the distances and points in a preset, which lets the listed presets be rendered
 * at a small size.
 */
#include "Apps/Plasmor/Qt/ui/Help/uiHelpPropertyList.h"
#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomFilterStack.h"
#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomFilters.h"
#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomPresets.h"

#include <QImage>
#include <QTransform>

#include <gtest/gtest.h>

namespace {

// Builds one layer in the shape a preset read from a file has: the filter's class under
// "classname" and its tagged inputs under "values".
QVariantMap filterStackTestLayer(const char* className, const QVariantMap& values)
{
    return {{QStringLiteral("classname"), QString::fromLatin1(className)}, {QStringLiteral("values"), values}};
}

QVariantMap filterStackTestPreset(const QVariantList& layers)
{
    return {{QStringLiteral("layers"), layers}};
}

// How much lighter the first band of a picture is than the last one: the
// top third against the bottom third, or the left third against the right.
double filterStackTestLean(const QImage& picture, bool across)
{
    // Integer division sets the bands: for 64 rows, length / 3 is 21, so rows 0 to 20 and 43 to 63
    // count and the 22 rows between them are left out.
    const int length = across ? picture.width() : picture.height();
    double first = 0, last = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const int along = across ? x : y;
            const double light = qGray(picture.pixel(x, y));
            if (along < length / 3)
                first += light;
            else if (along >= length - length / 3)
                last += light;
        }
    // The divisor is a third of all pixels, which makes the result roughly a difference in mean
    // grey levels. At 48 by 64 it is 1024, against the 1008 pixels a 21-row band really holds. The
    // sign is positive when the first band is the lighter one.
    return (first - last) / (picture.width() * picture.height() / 3.0);
}

TEST(PhotoRoomFilterStack, ConvertsValuesByTagAndDistance)
{
    const vornPhotoRoomFilter* blur = vornPhotoRoomFilterNamed(QStringLiteral("CIGaussianBlur"));
    const vornPhotoRoomFilter* sepia = vornPhotoRoomFilterNamed(QStringLiteral("CISepiaTone"));
    ASSERT_TRUE(blur && sepia);
    using Kind = vornPhotoRoomValue::Kind;

    // A distance is scaled; a plain number is kept.
    const vornPhotoRoomValue radius = vornPhotoRoomFilterStack::convertValue(blur, "inputRadius", 12, 2.0);
    // The radius is declared as a distance, so 12 at scale 2 becomes 24; the intensity below stays
    // 0.5 at the same scale.
    EXPECT_EQ(radius.kind, Kind::Number);
    EXPECT_EQ(radius.value, QVariant(24.0f));
    EXPECT_EQ(vornPhotoRoomFilterStack::convertValue(sepia, "inputIntensity", 0.5, 2.0).value, QVariant(0.5));

    // A cross width is never scaled, even where it is a distance.
    vornPhotoRoomFilter star{"Star", "gegl:nop", "", {{"inputCrossWidth", vornPhotoRoomParameter::Kind::Distance, {}}}};
    // The hand-made filter declares inputCrossWidth as a distance, so the exception must come from
    // the input's name: 12 stays 12 and is marked Stored, not Number.
    const vornPhotoRoomValue cross = vornPhotoRoomFilterStack::convertValue(&star, "inputCrossWidth", 12, 2.0);
    EXPECT_EQ(cross.kind, Kind::Stored);
    EXPECT_EQ(cross.value, QVariant(12));

    // The tag after the underscore picks the conversion and is cut from the parameter name. The
    // first two numbers are scaled as a point, 10 and 20 becoming 20 and 40.
    const vornPhotoRoomValue vector =
        vornPhotoRoomFilterStack::convertValue(blur, "inputCenter_CIVectorValue", "[10 20 30]", 2.0);
    EXPECT_EQ(vector.kind, Kind::Vector);
    EXPECT_EQ(vector.parameter, QLatin1String("inputCenter"));
    EXPECT_EQ(vector.components[0], 20);
    EXPECT_EQ(vector.components[1], 40);

    // Text after the colour tag does not stop the tag from being recognised. Three numbers are
    // enough: the missing alpha becomes 1, and the scale leaves colours alone.
    const vornPhotoRoomValue colour =
        vornPhotoRoomFilterStack::convertValue(blur, "inputColor_CIColorValue_extra", "0.25 0.5 1", 2.0);
    EXPECT_EQ(colour.kind, Kind::Color);
    EXPECT_EQ(colour.components, (std::array<double, 4>{0.25, 0.5, 1, 1}));

    const vornPhotoRoomValue image = vornPhotoRoomFilterStack::convertValue(blur, "inputBackgroundImage", "a.png", 2.0);
    EXPECT_EQ(image.kind, Kind::Image);
    EXPECT_EQ(image.file, QLatin1String("a.png"));

    // An unknown tag drops the value even though inputRadius without a tag is a known input. The
    // next line does the same for a known tag whose text holds no numbers.
    EXPECT_EQ(vornPhotoRoomFilterStack::convertValue(blur, "inputRadius_CIUnknown", 3, 2.0).kind, Kind::Ignored);
    EXPECT_EQ(vornPhotoRoomFilterStack::convertValue(blur, "inputColor_CIColorValue", "red", 2.0).kind, Kind::Ignored);
}

TEST(PhotoRoomFilterStack, AGeneratorAloneIsInfiniteAndALaterGeneratorIsLaidOver)
{
    const QVariantMap red = filterStackTestLayer("CIConstantColorGenerator",
                                                 {{QStringLiteral("inputColor_CIColorValue"), "1 0 0 1"}});
    // There is no input image, so the generator is the whole result. It has no edges, which is why
    // the picture further down is cropped before it is rendered.
    const vornPhotoRoomImage alone = vornPhotoRoomFilterStack::run(filterStackTestPreset({red}), {}, 1.0);
    ASSERT_FALSE(alone.isNull());
    EXPECT_TRUE(alone.isInfinite());

    // A gradient from opaque blue at the top to clear at y 10 over the red.
    const QVariantMap gradient = filterStackTestLayer(
        "CILinearGradient", {{QStringLiteral("inputPoint0_CIVectorValue"), "[0 0]"},
                             {QStringLiteral("inputPoint1_CIVectorValue"), "[0 5]"},
                             {QStringLiteral("inputColor0_CIColorValue"), "0 0 1 1"},
                             {QStringLiteral("inputColor1_CIColorValue"), "0 0 1 0"}});
    // At scale 2 the gradient's end point moves from y 5 to y 10, while the crop is given in final
    // pixels and is not scaled.
    const QImage picture = vornPhotoRoomFilterStack::run(filterStackTestPreset({red, gradient}), {}, 2.0)
                               .cropped(QRectF(0, 0, 4, 20))
                               .render();
    ASSERT_EQ(picture.size(), QSize(4, 20));
    // The vector is scaled too: the blue has faded out by y 10, not 5.
    EXPECT_GT(picture.pixelColor(1, 0).blue(), 230);
    EXPECT_LT(picture.pixelColor(1, 0).red(), 30);
    // Row 7 tells the two cases apart: with the end at 10 about a quarter of the blue is left,
    // while an end still at 5 would leave plain red here.
    EXPECT_GT(picture.pixelColor(1, 7).blue(), 40);
    EXPECT_EQ(picture.pixelColor(1, 19), QColor(255, 0, 0));
}

TEST(PhotoRoomFilterStack, SkipsWhatItCannotRun)
{
    QImage white(4, 4, QImage::Format_RGBA8888);
    white.fill(Qt::white);
    // The checks below compare graph nodes, not pixels: the same node coming back shows that
    // nothing at all was added to the input.
    const vornPhotoRoomImage input = vornPhotoRoomImage::fromImage(white);
    // No file, no layers, an unknown class: the input comes back.
    EXPECT_EQ(vornPhotoRoomFilterStack::imageFromFilterStackNamed("Nowhere.xml", input, 1.0).node(), input.node());
    EXPECT_EQ(vornPhotoRoomFilterStack::run({}, input, 1.0).node(), input.node());
    EXPECT_EQ(vornPhotoRoomFilterStack::run(filterStackTestPreset({filterStackTestLayer("CINoSuchFilter", {})}), input,
                                            1.0)
                  .node(),
              input.node());
    // With neither layers nor an input there is nothing to hand back, so the result is null
    // instead of an empty picture.
    EXPECT_TRUE(vornPhotoRoomFilterStack::run({}, {}, 1.0).isNull());
}

// A landscape frame shows the picture turned a quarter turn clockwise: a
// landscape background, so turned, has its light where the portrait one has.
TEST(PhotoRoomFilterStack, LandscapeBackgroundsTurnedLeanAsThePortraitOnes)
{
    const QRectF screen(0, 0, 48, 64);
    // A 768 by 1024 screen shrunk to a sixteenth is 48 by 64, so scaling the presets' distances by
    // 0.0625 keeps their layout in proportion.
    const double scale = 48.0 / 768;
    const auto picture = [&](const QString& name) {
        return vornPhotoRoomFilterStack::imageFromFilterStackNamed(name, {}, scale).cropped(screen).render();
    };
    const QStringList& portrait = vornPhotoRoomPresets::backgroundsPortrait();
    const QStringList& landscape = vornPhotoRoomPresets::backgroundsLandscape();
    int compared = 0;
    for (int i = 0; i < portrait.size(); ++i) {
        // The two lists are paired by index. An entry with the same name in both has no turned
        // counterpart to compare.
        if (portrait[i] == landscape[i])
            continue;
        const QImage upright = picture(portrait[i]);
        // Turning clockwise brings the left edge to the top. The turned picture is 64 by 48, and
        // the lean takes its bands from each picture's own size, so the two remain comparable.
        const QImage turned = picture(landscape[i]).transformed(QTransform().rotate(90));
        for (const bool across : {false, true}) {
            const double lean = filterStackTestLean(upright, across);
            // A centred spot leans by a few levels only, from its sampling.
            if (std::abs(lean) < 10)
                continue;
            ++compared;
            // The product is positive only when both leans have the same sign: 30 and 12 pass, 30
            // and -12 fail. The amounts themselves need not match.
            EXPECT_GT(filterStackTestLean(turned, across) * lean, 0)
                << landscape[i].toStdString() << (across ? " across" : " down");
        }
    }
    // Pairs with equal names and weak leans are skipped, so without this floor the test could pass
    // having compared nothing.
    EXPECT_GE(compared, 8);
}

// Every preset the room lists is a readable stack that makes a picture of
// the screen from nothing (backgrounds) or from a picture (effects).
TEST(PhotoRoomFilterStack, EveryListedPresetReadsAndRuns)
{
    const QRectF screen(0, 0, 48, 64);
    QImage grey(48, 64, QImage::Format_RGBA8888);
    grey.fill(QColor(128, 128, 128));
    const vornPhotoRoomImage input = vornPhotoRoomImage::fromImage(grey);
    const struct {
        const QStringList& names;
        bool effect;
    } lists[] = {
        {vornPhotoRoomPresets::backgroundsPortrait(), false},
        {vornPhotoRoomPresets::backgroundsLandscape(), false},
        {vornPhotoRoomPresets::effectsPortrait(), true},
        {vornPhotoRoomPresets::effectsLandscape(), true},
    };
    for (const auto& list : lists) {
        // Both orientations must have equally long lists, since the landscape test above reads
        // them side by side by index.
        EXPECT_EQ(list.names.size(), list.effect ? 14 : 21);
        for (const QString& name : list.names) {
            QString error;
            const QVariantMap preset =
                uiHelpPropertyList::readFile(vornPhotoRoomFilterStack::resourcePath(name), error);
            ASSERT_TRUE(error.isEmpty()) << error.toStdString();
            // Running a stack passes over an unknown class without complaint, so a misspelt name
            // would not show in the picture's size. Each class is therefore looked up here.
            for (const QVariant& layer : preset.value(QStringLiteral("layers")).toList())
                EXPECT_TRUE(vornPhotoRoomFilterNamed(layer.toMap().value(QStringLiteral("classname")).toString()))
                    << name.toStdString();
            const QImage picture =
                vornPhotoRoomFilterStack::imageFromFilterStackNamed(name, list.effect ? input : vornPhotoRoomImage(), 0.1)
                    .cropped(screen)
                    .render();
            EXPECT_EQ(picture.size(), QSize(48, 64)) << name.toStdString();
        }
    }
}

}  // namespace
