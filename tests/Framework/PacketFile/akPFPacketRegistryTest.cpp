/*
 * Checks how classes get registered for a project file and how their objects are then written,
 * read back, announced and prepared. Modules subscribe to the broadcaster with a priority; a write
 * or a read sends them a RegisterPacketsMsg, and what they add to its registry ends up in the
 * file's type table. The tests write to memory with project() and hand the bytes to read().
 * Subscriptions have to be in place before either call, because registration happens inside it.
 */
#include "akPFTestSupport.h"

#include "Components/Base/PacketFile/ioSimplePacketRegistry.h"

#include <gmock/gmock.h>

namespace akPFTest {
namespace {

using ::testing::ElementsAre;

class akPFPacketRegistryTest : public ProjectTest {
protected:
    // The log is a static vector that outlives a test, so events of an earlier test in the same
    // process would otherwise show up in this one.
    akPFPacketRegistryTest() { events().clear(); }

    // A checksummed, uncompressed project of `notes`.
    std::string project(std::vector<const Note*> notes)
    {
        akPF::Header header;
        EXPECT_TRUE(header.initializeWithMetadata(testImage(2, 2), nullptr, false));
        NotesWriter writer(std::move(notes));
        return writeToMemory(
            [&](ioBufferedStreamOutput& out) { EXPECT_TRUE(akPF::write(out, header, writer, false)); });
    }

    // The notes belong to `reader`, which deletes them in its destructor; pointers taken from
    // reader.notes must not be used after that.
    bool read(const std::string& file, NotesReader& reader)
    {
        akPF::Header header;
        return readFromMemory(file, [&](ioBufferedStreamInput& in) { return akPF::read(in, header, manager, reader); });
    }

    akTXN::Manager manager;
};

// The packet file after the header, with its checksum framing taken off:
// blocks of a 4-byte length, its complement and a 2-byte sum, then the data.
std::string unframed(const std::string& file)
{
    std::string body;
    for (size_t at = headerSize(file); at < file.size();) {
        // A block with length 5 takes 15 bytes: its data starts at `at` + 10 and the next block at
        // `at` + 15. The complement and the sum are skipped without being compared.
        const size_t length = size_t(bigEndian32At(file, at));
        body += file.substr(at + 10, length);
        at += 10 + length;
    }
    return body;
}

TEST_F(akPFPacketRegistryTest, TypeTableListsBuiltInsThenPriorityZeroThenPriorityOne)
{
    Module late([](akPF::RegisterPacketsMsg& m) { m.registry()->add<StrayNote>("test.stray"); });
    Module notes(registerNotes);
    // Subscribed first but expected last in the table: the priority decides the order, not the
    // order of subscription.
    late.subscribe(broadcaster, 1);
    notes.subscribe(broadcaster, 0);

    const std::string body = unframed(project({}));
    // Starting at entry 0 leaves out the text in front of the table. The "@\n" line closes the
    // table, and the + 2 keeps it in the comparison.
    const std::string table = body.substr(body.find("   0 packetFile_string"));
    EXPECT_EQ(table.substr(0, table.find("@\n") + 2), "   0 packetFile_string\n"
                                                      "   1 packetFile_EOF\n"
                                                      "   2 test.note\n"
                                                      "   3 test.preparedNote\n"
                                                      "   4 test.stray\n"
                                                      "@\n");
}

TEST_F(akPFPacketRegistryTest, RegistrationSaysWhichDirectionItServes)
{
    std::vector<std::string> seen;
    Module probe([&](akPF::RegisterPacketsMsg& m) {
        // The suffixes make the wrong direction visible: a write must show none, while a read must
        // show that the registry holds the message's own read interface and that there is no write
        // interface.
        if (m.isWriting())
            seen.push_back(std::string("write") + (m.ri() ? " ri" : "") + (m.registry()->ri() ? " registry-ri" : ""));
        else
            seen.push_back(std::string("read") + (m.wi() ? " wi" : "") +
                           (m.registry()->ri() == m.ri() ? " registry-ri" : ""));
    });
    probe.subscribe(broadcaster, 0);
    NotesReader reader(broadcaster);

    // A file without any packet of a registered class still registers once.
    EXPECT_TRUE(read(project({}), reader));
    EXPECT_THAT(seen, ElementsAre("write", "read registry-ri"));
    EXPECT_TRUE(reader.notes.empty());
}

TEST_F(akPFPacketRegistryTest, ObjectsComeBackLinkedInTheReadersManager)
{
    Module notes(registerNotes);
    notes.subscribe(broadcaster, 0);
    Note target(7, "target");
    PreparedNote source(-3, "source", &target);

    NotesReader reader(broadcaster);
    // Only `source` is handed over, yet two notes come back, because NotesWriteInterface::write
    // follows the link before it writes the note itself.
    ASSERT_TRUE(read(project({&source}), reader));

    // The linked note is written first, so it is read first.
    ASSERT_EQ(reader.notes.size(), 2u);
    EXPECT_THAT(reader.types, ElementsAre("note", "prepared"));
    const Note& readTarget = *reader.notes[0];
    const Note& readSource = *reader.notes[1];
    EXPECT_EQ(readTarget.value, 7);
    EXPECT_EQ(readTarget.text, "target");
    EXPECT_EQ(readSource.value, -3);
    // Compares addresses, so the reference has to resolve to the very object the reader was given,
    // not to a copy of it.
    EXPECT_EQ(readSource.link, &readTarget);
    EXPECT_EQ(readSource.manager, &manager);
}

TEST_F(akPFPacketRegistryTest, EachObjectIsAnnouncedOnceAndPreparedLastReadFirstAfterTheLastPacket)
{
    Module notes(registerNotes);
    notes.subscribe(broadcaster, 0);
    PreparedNote a(1, "A"), b(2, "B");
    Note c(3, "C");

    NotesReader reader(broadcaster);
    ASSERT_TRUE(read(project({&a, &b, &c}), reader));
    // B was read after A and is prepared before it. C is a plain Note without preparePF, so it has
    // no such event. An announcement made before the object's reference was defined would end in "
    // (undefined)" and fail here.
    EXPECT_THAT(events(), ElementsAre("read A", "announce A", "read B", "announce B", "read C", "announce C",
                                      "prepare B", "prepare A"));
}

TEST_F(akPFPacketRegistryTest, ModuleInterfacesAreFoundByTheirType)
{
    Module notes(registerNotes);
    notes.subscribe(broadcaster, 0);
    bool found = false;
    NotesWriter writer({});
    // Runs at the end of onWritePackets, while the write interface still exists. The size of 1
    // shows that registerNotes was called once for this write.
    writer.onWritten = [&](akPF::WriteInterface& wi) {
        found = wi.moduleInterfaces().size() == 1 && wi.findModuleInterface<NotesWriteInterface>() &&
                &wi.findModuleInterface<NotesWriteInterface>()->wi() == &wi;
    };
    akPF::Header header;
    ASSERT_TRUE(header.initializeWithMetadata(testImage(1, 1), nullptr, false));
    writeToMemory([&](ioBufferedStreamOutput& out) { EXPECT_TRUE(akPF::write(out, header, writer, false)); });
    EXPECT_TRUE(found);
}

TEST_F(akPFPacketRegistryTest, AnObjectOfAnUnregisteredClassFailsTheWrite)
{
    Module notes(registerNotes);
    notes.subscribe(broadcaster, 0);
    Note fine(1, "fine");
    // StrayNote derives from the registered Note, so the expected failure shows that registering a
    // base class does not cover it. NotesWriter drops the result of module->write, which means
    // akPF::write has to notice the failure by itself.
    StrayNote stray(2, "stray");
    NotesWriter writer({&fine, &stray});
    akPF::Header header;
    ASSERT_TRUE(header.initializeWithMetadata(testImage(1, 1), nullptr, false));
    writeToMemory([&](ioBufferedStreamOutput& out) { EXPECT_FALSE(akPF::write(out, header, writer, false)); });
}

TEST_F(akPFPacketRegistryTest, AClassAddedTwiceKeepsItsFirstName)
{
    Module twice([](akPF::RegisterPacketsMsg& m) {
        m.registry()->add<Note>("test.note");
        m.registry()->add<Note>("test.other");
        EXPECT_STREQ(m.registry()->find(typeid(Note))->name(), "test.note");
        EXPECT_EQ(m.registry()->registry().lookup("test.other"), nullptr);
    });
    twice.subscribe(broadcaster, 0);
    // This write sends the message; without it the expectations in the lambda would not run.
    project({});
}

}  // namespace
}  // namespace akPFTest
