/*
 * Checks how resource libraries are built and merged. Small helpers make images, sets and tool
 * bars with just the fields a test looks at, and Parts gathers them into the four maps a Library
 * is made from. The merge tests then compare names, order and object identity to show which side
 * an entry came from, and that the merged library ends up empty.
 */
#include "Framework/Resources/akRESLibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using akRES::Library;
using vxString::CString;

// The file name has a default because it matters only where two images of one name must be told
// apart.
vx::Reference<akRES::Image> imageEntry(const char* name, const char* file = "f.png")
{
    return vx::Reference<akRES::Image>(new akRES::Image("", name, file, ""));
}

// Takes a standard vector so that tests can write the images as a braced list, and copies them
// into the container the constructor expects.
vx::Reference<akRES::ImageLibrary> libraryOf(const char* name, std::vector<vx::Reference<akRES::Image>> images)
{
    vx::vector<vx::Reference<akRES::Image>> list;
    for (const auto& i : images)
        list.push_back(i);
    return vx::Reference<akRES::ImageLibrary>(new akRES::ImageLibrary(name, list));
}

// Takes pairs of type and image name. The list is local because the ImageSet constructor empties
// the one it is given.
vx::Reference<akRES::ImageSet> imageSet(const char* name, std::vector<std::pair<const char*, const char*>> items)
{
    vx::vector<akRES::ImageItem> list;
    for (const auto& [type, image] : items)
        list.push_back(akRES::ImageItem(type, image));
    return vx::Reference<akRES::ImageSet>(new akRES::ImageSet(name, list));
}

// Makes a tool bar without items; its image library's name serves as the mark that shows which of
// two bars was kept.
vx::Reference<akRES::ToolBar> toolBar(const char* name, const char* imageLib)
{
    akRES::ToolBarItems none;
    return vx::Reference<akRES::ToolBar>(new akRES::ToolBar(name, imageLib, none));
}

// Maps left untouched are empty, so a test fills in only the kinds of entry it needs.
struct Parts {
    Library::CursorLibraryMap cursorLibraries;
    Library::ImageLibraryMap imageLibraries;
    Library::ImageSetMap imageSets;
    Library::ToolBarMap toolBars;
};

vx::Reference<Library> library(const char* name, const Parts& parts)
{
    return vx::Reference<Library>(new Library(name, Library::kResource, parts.cursorLibraries, parts.imageLibraries,
                                              parts.imageSets, parts.toolBars));
}

// Lists the names in the map's order, which is sorted and not the order of insertion.
std::vector<std::string> names(const akRES::ImageLibrary::ImageMap& images)
{
    std::vector<std::string> out;
    for (const auto& entry : images)
        out.push_back(entry.first.asChar());
    return out;
}

// Writes items as type:name in their stored order, since that order decides which of two items of
// a type is found first.
std::vector<std::string> items(const akRES::ImageSet& set)
{
    std::vector<std::string> out;
    for (const akRES::ImageItem& item : set.imageItems())
        out.push_back(std::string(item.type().asChar()) + ":" + item.name().asChar());
    return out;
}

TEST(ImageLibrary, ALaterImageOfANameReplacesAnEarlierOne)
{
    // Two images are called a. The map keeps one entry for the name, and the later file,
    // second.png, wins; this is the opposite of a merge, where the held entry stays.
    auto library = libraryOf("", {imageEntry("a", "first.png"), imageEntry("b"), imageEntry("a", "second.png")});
    EXPECT_EQ(names(library->images()), (std::vector<std::string>{"a", "b"}));
    EXPECT_STREQ(library->images().find("a")->second->fileName().asChar(), "second.png");
}

TEST(ImageSet, TakesTheItemsOverAndAppendsMergedOnes)
{
    vx::vector<akRES::ImageItem> list;
    list.push_back(akRES::ImageItem("default", "y"));
    akRES::ImageSet held("s", list);
    // The constructor moves the items out of the caller's list, so the list cannot be used for a
    // second set.
    EXPECT_TRUE(list.empty());

    auto other = imageSet("s", {{"default", "x"}});
    held.merge(*other);
    // Both items have the type default. The merged one goes behind the held one, so a search for
    // the first default still finds y.
    EXPECT_EQ(items(held), (std::vector<std::string>{"default:y", "default:x"}));
    EXPECT_TRUE(other->imageItems().empty());
}

// The held library's entries win; the merged library is emptied.
TEST(Library, MergeKeepsHeldEntriesAddsNewOnesAndEmptiesTheOther)
{
    // Kept in a variable so that the test can check that this very object survives the merge, not
    // merely one of the same name.
    auto heldA = imageEntry("a", "held.png");
    Parts mine;
    mine.imageLibraries[""] = libraryOf("", {heldA, imageEntry("c")});
    mine.imageSets["set"] = imageSet("set", {{"default", "y"}});
    mine.toolBars["bar"] = toolBar("bar", "mine");
    auto held = library("MNP", mine);

    vx::vector<vx::Reference<akRES::Cursor>> cursors;
    cursors.push_back(vx::Reference<akRES::Cursor>(new akRES::Cursor("arrow", "a", vxLinear::Point2(1, 2))));
    auto cursorLibrary = vx::Reference<akRES::CursorLibrary>(new akRES::CursorLibrary("cursors", "icons", cursors));
    Parts theirs;
    theirs.imageLibraries[""] = libraryOf("", {imageEntry("a", "other.png"), imageEntry("b")});
    theirs.imageSets["set"] = imageSet("set", {{"default", "x"}});
    theirs.cursorLibraries["cursors"] = cursorLibrary;
    theirs.toolBars["bar"] = toolBar("bar", "theirs");
    theirs.toolBars["new"] = toolBar("new", "theirs");
    auto other = library("MNP", theirs);
    // Taken before the merge, because afterwards the other library's map is empty and the image
    // library could not be reached through it.
    auto otherImages = other->imageLibraries().find("")->second;

    held->merge(other);

    const auto& images = held->imageLibraries().find("")->second->images();
    // Held a and c plus the new b; the other library's a is dropped.
    EXPECT_EQ(names(images), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(images.find("a")->second, heldA);
    // Sets of the same name are joined item by item, unlike tool bars, where the held one stays as
    // it is.
    EXPECT_EQ(items(*held->imageSets().find("set")->second), (std::vector<std::string>{"default:y", "default:x"}));
    // A cursor library only the other had moves over whole.
    EXPECT_EQ(held->cursorLibraries().find("cursors")->second, cursorLibrary);
    EXPECT_STREQ(cursorLibrary->imageLib().asChar(), "icons");
    EXPECT_EQ(cursorLibrary->cursors().size(), 1);
    EXPECT_STREQ(held->toolBars().find("bar")->second->imageLib().asChar(), "mine");
    // The held bar and the added new one; the other library's bar did not become a third entry.
    EXPECT_EQ(held->toolBars().size(), 2);

    EXPECT_TRUE(other->cursorLibraries().empty());
    EXPECT_TRUE(other->imageLibraries().empty());
    EXPECT_TRUE(other->imageSets().empty());
    EXPECT_TRUE(other->toolBars().empty());
    // The image library inside is emptied as well, not just the map that held it.
    EXPECT_TRUE(otherImages->images().empty());
}

TEST(Library, MergingALibraryIntoItselfKeepsIt)
{
    Parts parts;
    parts.imageLibraries[""] = libraryOf("", {imageEntry("a")});
    parts.imageSets["set"] = imageSet("set", {{"default", "a"}});
    auto held = library("MNP", parts);
    // Without special care a merge with itself would append the set's item to its own list, giving
    // 2, or empty the library as the other side. Both counts must stay at 1.
    held->merge(held);
    EXPECT_EQ(held->imageLibraries().find("")->second->images().size(), 1);
    EXPECT_EQ(held->imageSets().find("set")->second->imageItems().size(), 1);
}

}  // namespace
