/*
 * Fetches a hand-built mesh from a test server and checks what its delegate hears, and in which
 * order. A download reports progress up to 1, the bytes are then decoded away from the main
 * thread, and "ready" or an error is told last. Some tests use that gap after the last progress to
 * run work on the main thread while decoding is still under way. The others cover warnings, a
 * failed download, and meshes dropped or invalidated before their end.
 */
#include "Zuvoroda/Client/ZuvorodaMeshDownload.h"

#include "WebServer/akTestWaitFor.h"
#include "Zuvoroda/Client/zuvorodaClientTestSupport.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using webtest::Reply;
using zuvorodatest::address;
using MeshDownloadTest = zuvorodatest::ClientTest;

// Progress is kept apart from the other events, so the tests can compare those exactly, however
// many progress calls arrive.
struct MeshEvents : ZuvorodaMeshDelegate {
    std::vector<std::string> events;
    std::vector<float> progress;
    void zuvorodaMeshReady(ZuvorodaMesh&) override { events.push_back("ready"); }
    void zuvorodaMeshError(ZuvorodaMesh&, const std::string& message) override
    {
        events.push_back("error: " + message);
    }
    void zuvorodaMeshProgress(ZuvorodaMesh&, float value) override { progress.push_back(value); }
    void zuvorodaMeshMessage(ZuvorodaMesh&, const std::string& message) override
    {
        events.push_back("message: " + message);
    }
    bool ended() const
    {
        // The rfind from position 0 tests for a prefix. A message alone does not end a download,
        // as "ready" or an error must still follow it.
        return !events.empty() && (events.back() == "ready" || events.back().rfind("error", 0) == 0);
    }
};

// Writes the highest byte first, whatever the machine's own order: 18 becomes the bytes 0, 0, 0,
// 18.
void putWord(std::string& bytes, std::uint32_t word)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(char(word >> shift));
}

// One triangle, version 0: faces with 8-bit indices, then 16-bit coordinates.
std::string oneTriangle()
{
    std::string bytes;
    for (std::uint32_t word : {0x53564D3Du, 0u, 0x003u, 0u, 0u, 0u, 0u, 0x3F800000u})
        putWord(bytes, word);
    putWord(bytes, 8);  // face section: its length, one face
    putWord(bytes, 1);
    // Built from a list of bytes, because the index 0 would end an ordinary C string.
    bytes += std::string{3, 0, 1, 2};
    putWord(bytes, 18);  // vertex section: its length, three vertices, Q
    putWord(bytes, 3);
    putWord(bytes, 16);
    // The lowest value decodes to -1 and the highest to 1, so the first vertex has x = -1 and z =
    // 1, as the decoding test checks.
    for (std::uint16_t value : {0x0000, 0x8000, 0xFFFF, 0x8000, 0x0000, 0x8000, 0xFFFF, 0xFFFF, 0x0000}) {
        bytes.push_back(char(value >> 8));
        bytes.push_back(char(value & 0xFF));
    }
    return bytes;
}

// Runs `work` on the main thread after what is told at the download's end,
// and before anything posted later.
struct AfterTheDownload : MeshEvents {
    // Must be set before progress reaches 1, since calling an empty function throws. The queued
    // call keeps its own copy.
    std::function<void()> work;
    void zuvorodaMeshProgress(ZuvorodaMesh& mesh, float value) override
    {
        MeshEvents::zuvorodaMeshProgress(mesh, value);
        if (value == 1.0f)
            QMetaObject::invokeMethod(QCoreApplication::instance(), work, Qt::QueuedConnection);
    }
};

}  // namespace

TEST_F(MeshDownloadTest, TheMainThreadRunsOnWhileADownloadedMeshDecodes)
{
    server.script("GET", "/mesh.svm", Reply{200, {{"Content-Type", "application/octet-stream"}}, oneTriangle()});
    // Declared before the mesh, so it is destroyed after it: the mesh holds a pointer to its
    // delegate.
    AfterTheDownload told;
    // Empty until the work has run, so the wait below can tell "not yet run" from "ran and found
    // no end".
    std::optional<bool> endedFirst;
    told.work = [&] { endedFirst = told.ended(); };
    const vx::Reference<ZuvorodaMesh> mesh = ZuvorodaMeshFromURL(address(server, "/mesh.svm"), &told);
    ASSERT_TRUE(webtest::waitFor([&] { return told.ended() && endedFirst; }));
    // Had the main thread decoded the mesh itself, "ready" would have been told before the queued
    // work could run.
    EXPECT_FALSE(*endedFirst);
    EXPECT_EQ(told.events, std::vector<std::string>{"ready"});
    EXPECT_EQ(mesh->face_count, 1u);
}

TEST_F(MeshDownloadTest, AMeshDroppedWhileDecodingHearsNothing)
{
    server.script("GET", "/mesh.svm", Reply{200, {{"Content-Type", "application/octet-stream"}}, oneTriangle()});
    AfterTheDownload told;
    vx::Reference<ZuvorodaMesh> mesh = ZuvorodaMeshFromURL(address(server, "/mesh.svm"), &told);
    // Set only now because it needs the mesh assigned, which relies on no final progress being
    // told inside the call above.
    told.work = [&] { mesh.reset(); };
    ASSERT_TRUE(webtest::waitFor([&] { return !mesh; }));
    // Silence proves something only once the decoding is over and whatever it posted to the main
    // thread has been delivered, so both steps come before the check.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_TRUE(told.events.empty());
}

TEST_F(MeshDownloadTest, ADownloadedMeshIsDecodedThenReady)
{
    server.script("GET", "/mesh.svm",
                  Reply{200,
                        {{"Content-Type", "application/octet-stream"}, {"X-Zuvoroda-Warnings", R"([{"id":"<b>Note</b>"}])"}},
                        oneTriangle()});
    MeshEvents told;
    const vx::Reference<ZuvorodaMesh> mesh = ZuvorodaMeshFromURL(address(server, "/mesh.svm"), &told);
    EXPECT_FALSE(mesh->ready());
    ASSERT_TRUE(webtest::waitFor([&] { return told.ended(); }));
    // The warning comes from the reply's header, loses its markup and is told before the mesh is
    // ready.
    EXPECT_EQ(told.events, (std::vector<std::string>{"message: Note", "ready"}));
    ASSERT_FALSE(told.progress.empty());
    EXPECT_FLOAT_EQ(told.progress.back(), 1.0f);
    EXPECT_TRUE(mesh->ready());
    EXPECT_EQ(mesh->face_count, 1u);
    EXPECT_EQ(mesh->indices, (std::vector<std::uint32_t>{0, 1, 2}));
    ASSERT_EQ(mesh->vertex.size(), 9u);
    EXPECT_NEAR(mesh->vertex[0], -1.0f, 1e-4);
    EXPECT_NEAR(mesh->vertex[2], 1.0f, 1e-4);
}

TEST_F(MeshDownloadTest, AFailedDownloadTellsTheServicesMessage)
{
    server.script("GET", "/gone.svm", Reply{404, {{"X-Zuvoroda-Message", "error_model_not_found"}}, ""});
    MeshEvents told;
    const vx::Reference<ZuvorodaMesh> mesh = ZuvorodaMeshFromURL(address(server, "/gone.svm"), &told);
    ASSERT_TRUE(webtest::waitFor([&] { return told.ended(); }));
    EXPECT_EQ(told.events, std::vector<std::string>{"error: Model not found, or edit-session expired."});
    ASSERT_FALSE(told.progress.empty());
    // Progress ends at 1 after a failure too, so it marks the end of the transfer and not its
    // success.
    EXPECT_FLOAT_EQ(told.progress.back(), 1.0f);
    EXPECT_FALSE(mesh->ready());
}

TEST_F(MeshDownloadTest, AnInvalidatedMeshHearsNothing)
{
    server.script("GET", "/slow.svm", Reply{200, {}, oneTriangle(), 500});
    MeshEvents told;
    const vx::Reference<ZuvorodaMesh> mesh = ZuvorodaMeshFromURL(address(server, "/slow.svm"), &told);
    // Once the server holds the request: its stop needs its listener running.
    ASSERT_TRUE(webtest::waitFor([&] { return !server.requests().empty(); }));
    // The test still holds its reference, so the silence comes from this call and not from the
    // mesh's destruction.
    mesh->invalidate();
    QCoreApplication::processEvents();
    EXPECT_TRUE(told.events.empty());
    EXPECT_FALSE(mesh->ready());
}
