/*
 * Checks the functions that read, copy and validate project files by path. The fixture writes real
 * packet files holding two notes into a scratch folder, and the tests then cut, flip or link those
 * files and look at the answers. Several checks depend on the layout of the file: a big-endian
 * preview length at byte 24, the preview itself from byte 28, and after the header a body made of
 * checksummed blocks. Failure is reported through null, empty or false results, and a failed copy
 * must leave the folder as it was. The last test calls the same functions through their rows in
 * the function table.
 */
#include "Framework/UI/akUIProjectFiles.h"

#include "../PacketFile/akPFTestSupport.h"
#include "Components/Base/OS/vxOSFilename.h"
#include "Components/KRCache/vxKRCacheTestKeys.h"
#include "Framework/PList/akPLSTDictionary.h"
#include "Framework/PList/akPLSTJSON.h"
#include "Framework/PList/akPLSTScalar.h"
#include "Framework/PacketFile/akPFWriteFile.h"
#include "Framework/Resources/akRESImageKeyData.h"
#include "Framework/Resources/akRESImageResource.h"
#include "Framework/Resources/akRESTestCache.h"
#include "Framework/UI/akUIFunctionTable.h"
#include "Framework/UI/akUITemporaryKeys.h"
#include "vxTestFifo.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <unistd.h>

namespace {

using ::testing::ElementsAre;
using vxString::IString;

// Values compared by their text: congruence of items compares shapes only.
std::string json(const akPLST::ConstItemRef& item)
{
    // A missing item gets a text of its own, so two missing items compare equal and a missing one
    // differs from an empty dictionary.
    return item ? akPLST::asJSON(item).asChar() : "no item";
}

class ProjectFilesTest : public testing::Test {
protected:
    // The broadcaster and the image reader are filed as services first, then the notes module
    // subscribes to the broadcaster, which is how NotesReader comes to know the note type.
    ProjectFilesTest()
    {
        cache.services.add(&broadcaster);
        cache.services.add<akRES::ImageIO>(&imageIO);
        notes.subscribe(broadcaster, 0);
    }

    // Saves the two notes under `name` and answers the file's bytes.
    std::string save(const std::string& name, bool compressed, const akPLST::Dictionary* metadata = nullptr)
    {
        akPF::Header header;
        EXPECT_TRUE(header.initializeWithMetadata(akPFTest::testImage(2, 2),
                                                  vx::Reference<const akPLST::Dictionary>(metadata), compressed));
        akPFTest::NotesWriter writer({&first, &second});
        EXPECT_EQ(akPF::writeFile(vxOS::Filename(scratch.path(name)), header, writer, false).code(), 0);
        return scratch.readText(name);
    }

    std::vector<std::string> readTexts(const std::string& name)
    {
        akPFTest::NotesReader reader(broadcaster);
        akPF::Header header;
        ioBufferedStreamInput in;
        in.openFile(scratch.path(name));
        EXPECT_TRUE(akPF::read(in, header, manager, reader));
        in.close();
        std::vector<std::string> texts;
        // Six characters are enough to tell the notes apart: "first" comes back whole, and
        // "second" without its 6000 filler characters.
        for (const akPFTest::Note* note : reader.notes)
            texts.push_back(note->text.substr(0, 6));
        return texts;
    }

    // Reads the header alone, so it says nothing about whether the body is intact.
    bool isCompressedAndChecksummed(const std::string& name)
    {
        ioBufferedStreamInput in;
        in.openFile(scratch.path(name));
        akPF::Header header;
        return header.initialize(in) && header.isCompressed() && header.isChecksummed();
    }

    restest::TestCache cache;
    akSupport::Broadcaster broadcaster;
    akImageIO imageIO;
    akPFTest::Module notes{akPFTest::registerNotes};
    akTXN::Manager manager;
    akPFTest::Note first{1, "first"};
    // Longer than one checksum block, so that an uncompressed body has more
    // than one.
    akPFTest::Note second{2, "second" + std::string(6000, 'x'), &first};
    vxTest::ScratchFolder scratch;
};

TEST_F(ProjectFilesTest, AFileThatIsNoProjectGivesEmptyResultsEverywhere)
{
    // The broken files are made from the bytes of a good one, so each differs from a valid project
    // in one respect only.
    const std::string project = save("good.kpf", false);
    scratch.writeText("empty.kpf", "");
    scratch.writeText("magic.kpf", "X" + project.substr(1));
    // The preview starts at byte 28, so 40 bytes end 12 bytes into it: its length can be read, but
    // its data is incomplete.
    scratch.writeText("cut.kpf", project.substr(0, 40));
    akUI::TemporaryKeys keys;
    for (const char* name : {"missing.kpf", "empty.kpf", "magic.kpf", "cut.kpf"}) {
        SCOPED_TRACE(name);
        const IString path = scratch.path(name);
        EXPECT_FALSE(akUI::getDocumentFileMetadata(path));
        EXPECT_FALSE(akUI::getDocumentFileMetadataValue(path, "name"));
        EXPECT_EQ(akUI::getDocumentFileThumbnail(keys, path), vxString::CString());
        EXPECT_TRUE(akUI::getDocumentFileThumbnailPNGInfo(path).empty());
        EXPECT_FALSE(akUI::compressFile(path, scratch.path("copy.kpf")));
        // A refused source must not leave even an empty destination behind.
        EXPECT_FALSE(std::filesystem::exists(scratch.at("copy.kpf")));
        EXPECT_FALSE(akUI::isValidPacketFile(path));
    }
}

// A FIFO would hold the reader until someone writes to it, for good in a
// browser of projects: anything but a regular file is refused unopened.
TEST_F(ProjectFilesTest, AFIFOOrADirectoryIsRefusedWithoutWaitingForAWriter)
{
    const vxTest::Fifo fifo(scratch.at("fifo.kpf"));
    // Without this the test would prove nothing, because a path that does not exist gives the same
    // empty answers.
    ASSERT_TRUE(fifo.made());
    std::filesystem::create_directory(scratch.at("folder.kpf"));
    akUI::TemporaryKeys keys;
    for (const char* name : {"fifo.kpf", "folder.kpf"}) {
        SCOPED_TRACE(name);
        const IString path = scratch.path(name);
        EXPECT_TRUE(akUI::getDocumentFileThumbnailPNGInfo(path).empty());
        EXPECT_FALSE(akUI::isValidPacketFile(path));
        EXPECT_FALSE(akUI::getDocumentFileMetadata(path));
        EXPECT_EQ(akUI::getDocumentFileThumbnail(keys, path), vxString::CString());
    }
    EXPECT_FALSE(fifo.released()) << "a reader waited on the FIFO";
}

TEST_F(ProjectFilesTest, MetadataComesFromTheHeader)
{
    vx::Reference<akPLST::Dictionary> metadata = new akPLST::Dictionary;
    metadata->insert("name", new akPLST::String("Ada"));
    save("with.kpf", true, metadata.get());
    save("without.kpf", false);

    const akPLST::ConstItemRef all = akUI::getDocumentFileMetadata(scratch.path("with.kpf"));
    ASSERT_TRUE(all);
    EXPECT_EQ(json(all), json(metadata));
    // One value can be asked for by its key. A key that is absent and a file without any metadata
    // both answer null.
    const akPLST::ConstItemRef name = akUI::getDocumentFileMetadataValue(scratch.path("with.kpf"), "name");
    ASSERT_TRUE(name);
    EXPECT_STREQ(static_cast<const akPLST::String&>(*name).value().asChar(), "Ada");
    EXPECT_FALSE(akUI::getDocumentFileMetadataValue(scratch.path("with.kpf"), "absent"));

    EXPECT_FALSE(akUI::getDocumentFileMetadata(scratch.path("without.kpf")));
    EXPECT_FALSE(akUI::getDocumentFileMetadataValue(scratch.path("without.kpf"), "name"));
}

TEST_F(ProjectFilesTest, ThePreviewIsFiledForTheHostAndLocatedInTheFile)
{
    const std::string project = save("figure.kpf", true);
    const IString path = scratch.path("figure.kpf");

    akUI::TemporaryKeys keys;
    // Each call files the preview under a new name, and the first name has to stay valid after the
    // second call.
    const vxString::CString one = akUI::getDocumentFileThumbnail(keys, path);
    const vxString::CString two = akUI::getDocumentFileThumbnail(keys, path);
    EXPECT_NE(one, two);
    for (const vxString::CString& name : {one, two}) {
        // The way a host gets at the picture: the name finds a key, and accessing the key gives
        // the image.
        const akRES::ImageKey key = keys.findKey(name).dynamicCast<akRES::ImageKey>();
        ASSERT_TRUE(key) << name.asChar();
        const vx::Reference<vxImage::Image> image = key.access()->getImage();
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width(), 2);
        EXPECT_EQ(image->height(), 2);
    }

    const vx::vector<int> info = akUI::getDocumentFileThumbnailPNGInfo(path);
    ASSERT_EQ(info.size(), 2u);
    // The answer is an offset and a length. The offset is 28 because the 4-byte length field at
    // byte 24 comes right before the preview.
    EXPECT_EQ(info[0], 28);
    EXPECT_EQ(info[1], akPFTest::bigEndian32At(project, 24));
    // The project was saved compressed, yet its preview stands in the file as a plain PNG, so it
    // can be read directly from that offset.
    EXPECT_EQ(project.substr(info[0], 8), "\x89PNG\r\n\x1a\n");
}

TEST_F(ProjectFilesTest, ACompressedCopyKeepsTheObjectsPreviewAndMetadata)
{
    vx::Reference<akPLST::Dictionary> metadata = new akPLST::Dictionary;
    metadata->insert("name", new akPLST::String("Ada"));
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "compressed source" : "uncompressed source");
        const std::string source = save("source.kpf", compressed, metadata.get());
        ASSERT_TRUE(akUI::compressFile(scratch.path("source.kpf"), scratch.path("copy.kpf")));
        // Holds for both sources: the copy is compressed even when the original was not.
        EXPECT_TRUE(isCompressedAndChecksummed("copy.kpf"));
        EXPECT_THAT(readTexts("copy.kpf"), ElementsAre("first", "second"));
        EXPECT_EQ(json(akUI::getDocumentFileMetadata(scratch.path("copy.kpf"))), json(metadata));
        const size_t p = size_t(akPFTest::bigEndian32At(source, 24));
        // Compares the length field and the p bytes of preview after it, so the copy must carry
        // the very same PNG, not one encoded anew.
        EXPECT_EQ(scratch.readText("copy.kpf").substr(24, 4 + p), source.substr(24, 4 + p));
        EXPECT_TRUE(akUI::isValidPacketFile(scratch.path("copy.kpf")));
        // Compressing the compressed copy again decompresses it on the way in.
        ASSERT_TRUE(akUI::compressFile(scratch.path("copy.kpf"), scratch.path("again.kpf")));
        EXPECT_THAT(readTexts("again.kpf"), ElementsAre("first", "second"));
    }
}

TEST_F(ProjectFilesTest, AFailedCopyLeavesTheDestinationAsItWas)
{
    std::string project = save("source.kpf", false);
    // Flips one bit 100 bytes into the body. The header stays intact, so the damage only comes to
    // light while the body is being read.
    project[akPFTest::headerSize(project) + 100] ^= 1;
    scratch.writeText("damaged.kpf", project);
    scratch.writeText("copy.kpf", "the previous upload");
    // A second name for the same file, which no comparison of paths could reveal.
    ASSERT_EQ(link(scratch.at("source.kpf").c_str(), scratch.at("hardlink.kpf").c_str()), 0);
    const std::string whole = scratch.readText("source.kpf");

    struct Case {
        const char* what;
        std::string source;
        std::string destination;
    } cases[] = {
        {"missing source", "missing.kpf", "copy.kpf"},
        {"damaged source", "damaged.kpf", "copy.kpf"},
        {"same file", "source.kpf", "./source.kpf"},
        {"same file through a hard link", "source.kpf", "hardlink.kpf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // When source and destination are one file, writing the copy would overwrite what is still
        // to be read, so such a call has to be refused with the source untouched.
        EXPECT_FALSE(akUI::compressFile(scratch.path(c.source), scratch.path(c.destination)));
        EXPECT_EQ(scratch.readText("copy.kpf"), "the previous upload");
        // Compared whole, not printed: a project is thousands of bytes.
        EXPECT_TRUE(scratch.readText("source.kpf") == whole);
    }
    // The listing shows that no partial or temporary file stays behind. It is sorted because a
    // directory is walked in no particular order.
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.root))
        entries.push_back(entry.path().filename().string());
    std::sort(entries.begin(), entries.end());
    EXPECT_THAT(entries, ElementsAre("copy.kpf", "damaged.kpf", "hardlink.kpf", "source.kpf"));
}

TEST_F(ProjectFilesTest, ValidationRejectsEveryDamagedOrShortenedBody)
{
    // Both forms are tried because the bytes under the checksums differ between them.
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "compressed" : "uncompressed");
        const std::string project = save("whole.kpf", compressed);
        EXPECT_TRUE(akUI::isValidPacketFile(scratch.path("whole.kpf")));

        const size_t body = akPFTest::headerSize(project);
        // A block takes 10 bytes more than the length stored in its first 4 bytes: a stored length
        // of 4000 would make a block of 4010.
        const size_t firstBlock = 10 + size_t(akPFTest::bigEndian32At(project, body));
        // Something must follow the first block, otherwise the cut after a whole block would leave
        // the project complete and valid.
        ASSERT_LT(body + firstBlock, project.size());
        std::string flipped = project;
        flipped[body + 20] ^= 0x10;
        struct Case {
            const char* what;
            std::string bytes;
        } cases[] = {
            {"one byte flipped", flipped},
            {"cut inside a checksum block", project.substr(0, body + firstBlock / 2)},
            {"cut after a whole checksum block", project.substr(0, body + firstBlock)},
            {"no body", project.substr(0, body)},
            {"last byte missing", project.substr(0, project.size() - 1)},
        };
        // The cut on a block boundary is the subtle case: what remains is a whole, undamaged
        // block, so checksums alone cannot show that the rest is gone.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            scratch.writeText("damaged.kpf", c.bytes);
            EXPECT_FALSE(akUI::isValidPacketFile(scratch.path("damaged.kpf")));
        }
    }
}

TEST_F(ProjectFilesTest, DeclaringMemoryMakesRoomAndKeepsTheLimit)
{
    cache.cache.setMemoryLimit(1000);
    krtest::Calls calls;
    const krtest::BlobKey blob = krtest::BlobKey::create(1, 400, &calls);
    // Accessing the key is what brings its 400 bytes into the cache.
    blob.access();
    EXPECT_EQ(cache.cache.getMemoryUsed(), 400u);

    // 400 bytes in use and 800 declared would make 1200, over the limit of 1000, so the blob has
    // to go. The declared amount is neither counted as used nor taken off the limit.
    akUI::declareMemoryUsageToCache(800);
    EXPECT_EQ(cache.cache.getMemoryUsed(), 0u);
    EXPECT_EQ(cache.cache.getMemoryLimit(), 1000u);
}

TEST_F(ProjectFilesTest, TheTableRowsTakeAndGivePropertyListValues)
{
    vx::Reference<akPLST::Dictionary> metadata = new akPLST::Dictionary;
    metadata->insert("name", new akPLST::String("Ada"));
    const std::string project = save("figure.kpf", false, metadata.get());
    akUI::FunctionTable table;
    akUI::addProjectFileFunctions(table);

    auto arg = [](const auto& value) { return akDYD::ArgRef(new akDYD::Arg(value)); };
    // Expected values go through the same conversion as arguments, so both sides of the comparison
    // are property list items.
    auto item = [&](const auto& value) { return arg(value)->item(); };
    const akDYD::ArgRef path = arg(vxString::CString(scratch.at("figure.kpf").c_str()));
    const akDYD::ArgRef copy = arg(vxString::CString(scratch.at("copy.kpf").c_str()));
    // The order of the rows matters: isValidPacketFile looks at the copy that compressFile has
    // just written.
    struct Case {
        const char* name;
        akSupport::Context::Mode mode;
        akDYD::Args args;
        akPLST::ConstItemRef result;
    } cases[] = {
        {"getDocumentFileMetadata", akSupport::Context::AppOnly, {path}, metadata},
        {"getDocumentFileMetadataValue",
         akSupport::Context::AppOnly,
         {path, arg(vxString::CString("name"))},
         item(vxString::CString("Ada"))},
        {"getDocumentFileThumbnailPNGInfo",
         akSupport::Context::Const,
         {path},
         item(vx::vector<int>{28, akPFTest::bigEndian32At(project, 24)})},
        {"compressFile", akSupport::Context::Const, {path, copy}, item(true)},
        {"isValidPacketFile", akSupport::Context::Const, {copy}, item(true)},
        {"declareMemoryUsageToCache", akSupport::Context::Const, {arg(1000.0)}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const akUI::Function row = table.find(c.name);
        ASSERT_TRUE(row.valid());
        EXPECT_EQ(row.mode(), c.mode);
        const akDYD::ArgRef result = row.function()->call(c.args);
        // A row that returns nothing and an expected null both become "no item", which lets
        // declareMemoryUsageToCache share the comparison.
        EXPECT_EQ(json(result ? result->item() : nullptr), json(c.result));
    }
}

}  // namespace
