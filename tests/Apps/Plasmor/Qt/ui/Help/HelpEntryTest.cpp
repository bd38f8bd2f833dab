/*
 * Checks how help entries are searched, classified and read, first on small trees built by hand
 * and then on the application's own help resource. The hand-built trees fix the search order and
 * the rule that gives an entry its kind. The resource tests look topics up by identifier and check
 * that their titles, prompts and icons hold what the screens need. A change to the help text or
 * its identifiers can therefore fail here without any change to code.
 */
#include "Apps/Plasmor/Qt/ui/Help/HelpEntry.h"

#include "Apps/Plasmor/Qt/ui/Help/uiHelpPropertyList.h"
#include "Apps/Plasmor/Qt/ui/Help/uiHelpResources.h"
#include "Apps/Plasmor/Qt/ui/Help/uiHelpTestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <vector>

namespace {

using helptest::entry;
using Path = HelpEntry::IndexPath;

// A tree with two "X": the parent B comes before its child, and both before
// the later top-level one.
QVariantList entryTree()
{
    // The second X has a child that is also called X, so three entries share the identifier. The
    // last entry has no identifier at all, and a search has to pass over it.
    return {entry(QStringLiteral("A")),
            entry(QStringLiteral("B"), QStringLiteral("item"),
                  {entry(QStringLiteral("B1")), entry(QStringLiteral("X"), QStringLiteral("item"),
                                                      {entry(QStringLiteral("X"))}, QStringLiteral("first X"))}),
            entry(QStringLiteral("X"), QStringLiteral("item"), {}, QStringLiteral("later X")),
            QVariantMap{{QStringLiteral("Title"), QStringLiteral("no identifier")}}};
}

// Looks each identifier up twice, once for its path and once for the entry, and requires both
// lookups to agree on whether it exists.
TEST(HelpEntry, FindsTheFirstEntryInDepthFirstPreOrder)
{
    const QVariantList tree = entryTree();
    // Paths start with the prefix {0} that the caller passes in. The first X is {0, 1, 1}: the
    // prefix, then B at index 1, then X at index 1 within B. An identifier that is not found gives
    // an empty path, without the prefix.
    const struct {
        const char* id;
        Path path;
    } cases[] = {
        {"A", {0, 0}}, {"B", {0, 1}}, {"B1", {0, 1, 0}}, {"X", {0, 1, 1}}, {"nothing", {}}, {"", {}},
    };
    for (const auto& c : cases) {
        const QString id = QLatin1String(c.id);
        EXPECT_EQ(HelpEntry::indexPathForHelpEntryInContent(tree, id, {0}), c.path) << c.id;
        const std::optional<HelpEntry> found = HelpEntry::helpEntryInContent(tree, id);
        EXPECT_EQ(found.has_value(), !c.path.isEmpty()) << c.id;
        if (found) {
            EXPECT_EQ(found->identifier(), id);
        }
    }
    // The identifier cannot tell the three X apart, but the prompt can. Breadth-first order would
    // reach "later X" first.
    EXPECT_EQ(HelpEntry::helpEntryInContent(tree, QStringLiteral("X"))->prompt(), QStringLiteral("first X"));
}

TEST(HelpEntry, KindFollowsTheFirstChildsType)
{
    // Only the first child decides: "group" holds an item and then a page and is still a Group. No
    // children make a Leaf, and a first child of unknown type makes the entry Invalid.
    const struct {
        QVariantMap dictionary;
        HelpEntry::Kind kind;
    } cases[] = {
        {entry(QStringLiteral("leaf")), HelpEntry::Kind::Leaf},
        {entry(QStringLiteral("group"), {}, {entry(QStringLiteral("a")), helptest::page({}, {})}),
         HelpEntry::Kind::Group},
        {entry(QStringLiteral("pages"), {}, helptest::pages(2)), HelpEntry::Kind::PageSet},
        {entry(QStringLiteral("odd"), {}, {entry(QStringLiteral("a"), QStringLiteral("other"))}),
         HelpEntry::Kind::Invalid},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HelpEntry(c.dictionary).kind(), c.kind)
            << c.dictionary.value(QStringLiteral("ID")).toString().toStdString();

    // A value that is not a dictionary acts as an entry with nothing in it, so callers can wrap
    // any child without checking its type.
    const HelpEntry empty(QStringLiteral("not a dictionary"));
    EXPECT_TRUE(empty.title().isEmpty());
    EXPECT_FALSE(empty.hasPrompt());
    // QStringLiteral("") is empty but not null, and an entry given such a prompt still counts as
    // having one.
    EXPECT_TRUE(HelpEntry(entry(QStringLiteral("quiet"), {}, {}, QStringLiteral(""))).hasPrompt());
}

// The application's own resource: parsed without error, and holding a
// topic with a prompt for everything the workspace and the panels ask for.
TEST(HelpEntry, TheHelpResourceHoldsEveryTopicTheApplicationNames)
{
    QString error;
    // The returned dictionary is not needed, because this call is made for its error text alone.
    uiHelpPropertyList::readFile(uiHelpResources::path(QStringLiteral("Help.plist")), error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();

    // The root's own path is {0}, the prefix of the paths below it. That is why each topic in the
    // loop must have a path of at least two steps.
    EXPECT_EQ(HelpEntry::indexPathForEntryWithIdentifier(HelpEntry::rootHelpEntry().identifier()), Path{0});
    const char* identifiers[] = {
        "impDrawTool",         "impMoveTool",     "impShapeTool",      "impRotateTool",
        "impScaleTool",        "WaxBrush",        "SculptPushBrush",   "SmoothBrush",
        "PinchBrush",          "FlattenBrush",    "GrabBrush",         "PaintBrush",
        "ProjPaintBrush",      "ColorizeBrush",   "impToggleSkeleton", "impCameraTool",
        "AllSculptBrushes",    "SymmetryTool",    "PaintSwatches",     "PhotoRoomLights",
        "PhotoRoomBackground", "PhotoRoomEffect", "PhotoRoomFrame",    "ManageExport",
        "MailFeedback",
    };
    for (const char* id : identifiers) {
        const std::optional<HelpEntry> topic = HelpEntry::helpEntryWithIdentifier(QLatin1String(id));
        // Must be fatal, because the lines after it dereference the optional.
        ASSERT_TRUE(topic) << id;
        EXPECT_TRUE(topic->hasPrompt() && !topic->title().isEmpty()) << id;
        EXPECT_EQ(topic->kind(), HelpEntry::Kind::Leaf) << id;
        // The entry holds only a reference to its picture, so this checks that the picture can
        // really be loaded.
        EXPECT_FALSE(uiHelpResources::image(topic->image()).isNull()) << id;
        EXPECT_GE(HelpEntry::indexPathForEntryWithIdentifier(QLatin1String(id)).size(), 2) << id;
    }
}

// The paint topics name both brushes of the paint room's buttons.
TEST(HelpEntry, ThePaintTopicsNameBothBrushes)
{
    const std::optional<HelpEntry> paint = HelpEntry::helpEntryWithIdentifier(QStringLiteral("PaintTools"));
    ASSERT_TRUE(paint);
    QStringList titles;
    // The children are raw variants and are wrapped one by one. The titles are collected before
    // any check so that a failure message can list them all.
    for (const QVariant& child : paint->content())
        titles << HelpEntry(child).title();
    EXPECT_TRUE(titles.contains(QStringLiteral("Paint"))) << titles.join(", ").toStdString();
    EXPECT_TRUE(titles.contains(QStringLiteral("Airbrush"))) << titles.join(", ").toStdString();
}

// The colour blade's prompt shows over whichever view the picker shows,
// the wheel or the swatches: it speaks of both.
TEST(HelpEntry, TheColourPromptSpeaksOfTheWheelAndTheSwatches)
{
    const std::optional<HelpEntry> colour = HelpEntry::helpEntryWithIdentifier(QStringLiteral("PaintSwatches"));
    ASSERT_TRUE(colour);
    // Joins title and prompt with a colon, the form in which the prompt bubble shows them, so
    // either part may mention the wheel or the swatches.
    const QString prompt = colour->title() + QStringLiteral(": ") + colour->prompt();
    EXPECT_TRUE(prompt.contains(QStringLiteral("wheel"))) << prompt.toStdString();
    EXPECT_TRUE(prompt.contains(QStringLiteral("swatch"), Qt::CaseInsensitive)) << prompt.toStdString();
}

// The saving topic tells what keeps the work and what drops it, by the
// project card's own row titles.
TEST(HelpEntry, TheSavingTopicTellsWhatKeepsTheWorkAndWhatDropsIt)
{
    const std::optional<HelpEntry> saving = HelpEntry::helpEntryWithIdentifier(QStringLiteral("ProjectSaving"));
    ASSERT_TRUE(saving);
    // The row titles may stand in either text. The line break keeps the end of one and the start
    // of the other from forming a match together.
    const QString text = saving->prompt() + '\n' + saving->description();
    for (const char* row : {"Save (overwrite existing)", "Save as New", "Go to My Projects Without Saving"})
        EXPECT_TRUE(text.contains(QLatin1String(row))) << row;
    EXPECT_FALSE(text.contains(QStringLiteral("as you go"))) << text.toStdString();
}

// A room's tools are told apart in their prompts by their own icons.
TEST(HelpEntry, EachToolOfARoomShowsAnIconOfItsOwn)
{
    // Icons are compared within a room only, so two rooms may share one.
    const std::vector<std::vector<const char*>> rooms = {
        {"impDrawTool", "impMoveTool", "impShapeTool", "impRotateTool", "impScaleTool", "impToggleSkeleton"},
        {"WaxBrush", "SculptPushBrush", "SmoothBrush", "PinchBrush", "FlattenBrush", "GrabBrush", "SymmetryTool"},
        {"PaintBrush", "AirBrush"},
        {"PhotoRoomLights", "PhotoRoomBackground", "PhotoRoomEffect", "PhotoRoomFrame"},
    };
    for (const auto& room : rooms) {
        std::vector<QImage> icons;
        for (const char* id : room) {
            const std::optional<HelpEntry> topic = HelpEntry::helpEntryWithIdentifier(QLatin1String(id));
            ASSERT_TRUE(topic) << id;
            // QPixmap has no comparison by content, while QImage compares pixels.
            const QImage icon = uiHelpResources::image(topic->image()).toImage();
            ASSERT_FALSE(icon.isNull()) << id;
            // Comparing with the earlier icons is enough to cover each pair once: six tools make
            // 15 comparisons.
            for (const QImage& other : icons)
                EXPECT_NE(icon, other) << id;
            icons.push_back(icon);
        }
    }
}

}  // namespace
