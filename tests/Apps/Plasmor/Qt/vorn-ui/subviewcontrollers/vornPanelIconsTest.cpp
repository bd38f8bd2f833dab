/*
 * Checks that vornPanelIcon() draws each picture the panels use, at the size of its place. The
 * names come from two sides, a table of sizes kept here and a scan of the panels' source text for
 * quoted names, and the test runs over their union. A name found only in the sources fails for
 * want of a size, so a new picture needs an entry in the table.
 */
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornPanelIcons.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// The size of each picture, that of the place it fills.
std::map<QString, QSize> panelIconSizes()
{
    std::map<QString, QSize> sizes;
    // Each glyph gives two entries, the plain picture and its "_Active" twin, so these 18 glyphs
    // make 36 pictures of one size.
    for (const char* glyph :
         {"Create_Add", "Create_Move", "Create_Shape", "Create_Pose", "Create_Size", "Sculpt_Add", "Sculpt_Push",
          "Sculpt_Smooth", "Sculpt_SharpenEdge", "Sculpt_Flatten", "Sculpt_Grab", "Paint_Brush", "Paint_AirBrush",
          "Render_Lights", "Render_Background", "Render_Effects", "Render_Orientation", "Render_Share"}) {
        sizes[QStringLiteral("%1.png").arg(glyph)] = QSize(40, 40);
        sizes[QStringLiteral("%1_Active.png").arg(glyph)] = QSize(40, 40);
    }
    const QSize cell(92, 92);
    for (const char* name : {"Render_LightRigBackplate.png", "Render_Orientation_PortraitBorder.png",
                             "Render_Orientation_Portrait.png", "Render_Orientation_LandscapeBorder.png",
                             "Render_Orientation_Landscape.png", "Paint_Properties_TextureImportFromPhotos.png",
                             "Paint_Properties_TextureImportFromCamera.png", "Paint_Properties_TextureBackground.png",
                             "Paint_Properties_TextureNavBackground.png", "BladeCollection_Highlight.png"})
        sizes[name] = cell;
    sizes.insert({{"BrushSymmetry.png", {40, 40}},
                  {"BrushSymmetryOff.png", {40, 40}},
                  {"Create_Convert.png", {110, 90}},
                  {"ToolsetSwitcher_Sculpt.png", {64, 64}},
                  {"ToolsetSwitcher_Paint.png", {64, 64}},
                  {"ToolsetSwitcher_Render.png", {64, 64}},
                  {"ToolButton_Inactive.png", {20, 56}},
                  {"ToolButton_Active.png", {20, 56}},
                  {"Paint_Properties_TextureFolderNamePlate.png", {8, 39}},
                  {"Paint_Toolbar_TextureSampleBackdrop.png", {44, 44}},
                  {"Paint_Toolbar_TextureSampleFrame.png", {44, 44}},
                  {"Paint_Toolbar_ColorFrame.png", {72, 44}},
                  {"swatchimage64", {64, 64}},
                  {"Render_LightRotationSliderBackplate.png", {200, 110}}});
    return sizes;
}

// Every picture name written in the panels' sources.
std::set<QString> panelIconNamesInSources()
{
    // The capture leaves out the quotes. Names put together at run time, such as "%1.png", do not
    // match because of the percent sign, so those are covered by the table alone.
    const QRegularExpression quoted(QStringLiteral(R"re("([A-Za-z0-9_]+\.png|swatchimage64)")re"));
    std::set<QString> names;
    const QDir sources(QStringLiteral(VORN_PANELS_SOURCE_DIR));
    // Only .cpp files directly in this directory are listed; subdirectories and headers are not
    // scanned.
    for (const QString& file : sources.entryList({QStringLiteral("*.cpp")})) {
        QFile source(sources.filePath(file));
        // A file that cannot be opened is skipped, so a scan that reads nothing returns an empty
        // set instead of failing.
        if (!source.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(source.readAll());
        for (const QRegularExpressionMatch& match : quoted.globalMatch(text))
            names.insert(match.captured(1));
    }
    return names;
}

}  // namespace

// A picture a panel names but nobody draws would leave its cell or button
// empty; the names come from the sources, so a new one is checked too.
TEST(vornPanelIconsTest, EveryPictureThePanelsNameIsDrawnAtTheSizeOfItsPlace)
{
    const std::map<QString, QSize> sizes = panelIconSizes();
    std::set<QString> names = panelIconNamesInSources();
    // One name known to be in the sources guards against a wrong directory, where an empty scan
    // would otherwise pass.
    ASSERT_TRUE(names.contains("Render_LightRigBackplate.png")) << "the panels' sources were not read";
    // The name the render room suggests for the user's picture file.
    names.erase("Vexling.png");
    // Adding the table's names also checks pictures whose full name is never written out in the
    // sources.
    for (const auto& [name, size] : sizes)
        names.insert(name);
    for (const QString& name : names) {
        const auto size = sizes.find(name);
        // This has to stop the test, since size->second is read below and the end iterator must
        // not be dereferenced.
        ASSERT_NE(size, sizes.end()) << name.toStdString() << " is named but has no size here";
        const QPixmap picture = vornPanelIcon(name);
        EXPECT_FALSE(picture.isNull()) << name.toStdString();
        // The size is taken without the pixel ratio, so at a ratio of 2 a picture of 80 by 80
        // pixels counts as 40 by 40.
        EXPECT_EQ(picture.deviceIndependentSize().toSize(), size->second) << name.toStdString();
    }
    EXPECT_TRUE(vornPanelIcon("Render_Unknown.png").isNull());
    EXPECT_TRUE(vornPanelIcon("Render_Lights").isNull()) << "only file names";
}
