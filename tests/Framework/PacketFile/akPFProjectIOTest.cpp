/*
 * Sends a project of two linked notes through akPF::write and akPF::read in memory, then checks
 * that damaged, shortened, extended or malformed files and failed writes are answered with false.
 * The fixture subscribes the notes module in its constructor, ahead of any write or read. The
 * project() overloads make the bytes, the tests alter them behind headerSize(), and
 * expectNotesReadBack() states what an intact file must give.
 */
#include "akPFTestSupport.h"

#include "Components/Base/PacketFile/ioContextAlloc.h"
#include "Components/Base/PacketFile/ioSimplePacketRegistry.h"
#include "Components/Base/PacketFile/ioWriteContext.h"

#include <memory>

namespace akPFTest {
namespace {

class akPFProjectIOTest : public ProjectTest {
protected:
    akPFProjectIOTest() { notes.subscribe(broadcaster, 0); }

    std::string project(bool compressed, bool withTypeTags = false)
    {
        akPF::Header header;
        EXPECT_TRUE(header.initializeWithMetadata(testImage(2, 2), nullptr, compressed));
        return project(header, withTypeTags);
    }

    std::string project(const akPF::Header& header, bool withTypeTags = false)
    {
        NotesWriter writer({&first, &second});
        return writeToMemory(
            [&](ioBufferedStreamOutput& out) { EXPECT_TRUE(akPF::write(out, header, writer, withTypeTags)); });
    }

    bool read(const std::string& file, NotesReader& reader)
    {
        akPF::Header header;
        return readFromMemory(file, [&](ioBufferedStreamInput& in) { return akPF::read(in, header, manager, reader); });
    }

    // A project without filters, whose packet bytes are there to be edited:
    // written with a header read from a checksummed file with its flag cleared.
    std::string unfilteredProject()
    {
        const std::string checksummed = project(false);
        std::string bytes = checksummed.substr(0, headerSize(checksummed));
        const size_t p = size_t(bigEndian32At(bytes, 24));
        bytes[45 + p + 12] = 0;
        akPF::Header header;
        EXPECT_TRUE(readFromMemory(bytes, [&](ioBufferedStreamInput& in) { return header.initialize(in); }));
        EXPECT_FALSE(header.isChecksummed());
        return project(header);
    }

    void expectNotesReadBack(const std::string& file)
    {
        NotesReader reader(broadcaster);
        ASSERT_TRUE(read(file, reader));
        ASSERT_EQ(reader.notes.size(), 2u);
        EXPECT_EQ(reader.notes[0]->text, "first");
        EXPECT_EQ(reader.notes[1]->text, "second, a longer text that the compressor can chew on");
        EXPECT_EQ(reader.notes[1]->value, 42);
        EXPECT_EQ(reader.notes[1]->link, reader.notes[0]);
    }

    Module notes{registerNotes};
    Note first{1, "first"};
    PreparedNote second{42, "second, a longer text that the compressor can chew on", &first};
    akTXN::Manager manager;
};

bool engineHasTaggedBinary()
{
    ioBufferedStreamOutput out;
    ioSimplePacketRegistry registry(false);
    // A null context means the format is not available. The temporary unique_ptr deletes a context
    // that was made before `registry` and `out`, which it was given, go away.
    return std::unique_ptr<ioWriteContext>(ioWriteContextAlloc(out, ioWriteTaggedBinary, &registry)) != nullptr;
}

TEST_F(akPFProjectIOTest, ReadsBackWithEveryFilterChoice)
{
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "compressed" : "uncompressed");
        expectNotesReadBack(project(compressed));
    }
}

TEST_F(akPFProjectIOTest, ReadsBackWithTypeTags)
{
    // Skipping returns from the test body, so a missing format is reported as skipped instead of
    // failed.
    if (!engineHasTaggedBinary())
        GTEST_SKIP() << "the packet-file engine makes no tagged binary context yet";
    expectNotesReadBack(project(true, true));
}

TEST_F(akPFProjectIOTest, AFlippedByteAnywhereAfterTheHeaderIsReported)
{
    for (bool compressed : {false, true}) {
        const std::string file = project(compressed);
        for (size_t at = headerSize(file); at < file.size(); ++at) {
            // Flips the lowest and the highest bit in turn: 0x32 becomes 0x33, then 0xB2. Each try
            // starts from the intact file and a fresh reader, so exactly one bit is wrong and no
            // notes are left from the try before.
            for (unsigned char flip : {0x01, 0x80}) {
                std::string damaged = file;
                damaged[at] = char(damaged[at] ^ flip);
                NotesReader reader(broadcaster);
                EXPECT_FALSE(read(damaged, reader))
                    << (compressed ? "compressed" : "uncompressed") << ", byte " << at << " ^ " << int(flip);
            }
        }
    }
}

TEST_F(akPFProjectIOTest, AFileCutShortOrLongerIsReported)
{
    const std::string file = project(true);
    // The last cut leaves a single byte after the header: with a header of 200 bytes and a file of
    // 500, 299 are cut and 201 remain.
    for (size_t cut : {size_t(1), size_t(10), file.size() - headerSize(file) - 1}) {
        NotesReader reader(broadcaster);
        EXPECT_FALSE(read(file.substr(0, file.size() - cut), reader)) << "cut by " << cut;
    }
    NotesReader reader(broadcaster);
    EXPECT_FALSE(read(file + "trailing garbage", reader));
}

TEST_F(akPFProjectIOTest, AMalformedPacketFileIsNeverRead)
{
    const std::string plain = unfilteredProject();
    const size_t body = headerSize(plain);
    // The unedited file has to read well first; otherwise the failures below could come from the
    // missing filters instead of the edits.
    expectNotesReadBack(plain);

    // Sound stream, bad packet: the first packet's type id is one the file
    // never listed. Only the packet engine sees this.
    std::string badType = plain;
    // Searching from `body` keeps bytes of the raw header from matching. The "@\n" after the last
    // built-in name ends the type table, and the + 2 steps over it to the first packet. With the
    // notes module the table lists ids 0 to 3, so 99 is unknown.
    const size_t firstPacket = plain.find("@\n", plain.find("packetFile_EOF", body)) + 2;
    badType[firstPacket] = 99;
    // No packet-file text header at all after a sound project header.
    std::string noTextHeader = plain.substr(0, body) + "this is no packet file";

    for (const std::string* file : {&badType, &noTextHeader}) {
        NotesReader reader(broadcaster);
        EXPECT_FALSE(read(*file, reader));
        EXPECT_TRUE(reader.notes.empty());
    }
}

TEST_F(akPFProjectIOTest, AWriteTheEngineFailsIsNotReportedAsWritten)
{
    akPF::Header header;
    ASSERT_TRUE(header.initializeWithMetadata(testImage(1, 1), nullptr, true));
    NotesWriter writer({&first});
    // A packet left open at the end of the file is the engine's error.
    writer.onWritten = [](akPF::WriteInterface& wi) { wi.getContext().startPacket("test.note", nullptr); };
    writeToMemory([&](ioBufferedStreamOutput& out) { EXPECT_FALSE(akPF::write(out, header, writer, false)); });

    // A header that cannot be written: nothing else is.
    akPF::Header empty;
    // Has no notes, so the failure comes from the header and not from a packet.
    NotesWriter quiet({});
    EXPECT_EQ(writeToMemory([&](ioBufferedStreamOutput& out) { EXPECT_FALSE(akPF::write(out, empty, quiet, false)); }),
              "");
}

}  // namespace
}  // namespace akPFTest
