/*
 * Checks how skeletons are written to files and read back. The first test saves a document's
 * skeletons and compares a canonical text of each before and after. The others forge packets field
 * by field, using the addresses of plain chars as the records' identities, so that the reader
 * meets records in chosen orders or with chosen faults. Readable forgeries are compared through
 * the same canonical text; faulty ones must fail the read and leave no skeleton behind.
 */
#include "Components/Base/BasePF/vxLinearPF.h"
#include "Framework/DataModel/akDMDForge.h"
#include "Framework/History/akHSTManager.h"
#include "Modules/Skeleton/dataModel/akDMDSkeletonTestSupport.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace akDMDTest;

/// The figure in canonical order: positions (to twelve digits, as every
/// encoding keeps them), flags and strengths, with links as list indices.
std::string describe(const akDMD::Skeleton& skeleton)
{
    vx::vector<Vertex*> vertices;
    vx::vector<Segment*> segments;
    skeleton.vertices(vertices);
    skeleton.segments(segments);
    // Gives -1 for an item that is not in the list, so a missing twin prints as -1.
    auto indexOf = [](const auto& list, const void* item) {
        for (int i = 0; i < list.size(); ++i)
            if (list[i] == item)
                return i;
        return -1;
    };
    std::string text;
    char line[200];
    for (const Vertex* v : vertices) {
        const vxLinear::Point& p = v->position();
        std::snprintf(line, sizeof line, "v (%.12g %.12g %.12g) twin %d%s%s\n", p.mX, p.mY, p.mZ,
                      indexOf(vertices, v->twin()), v->isReflection() ? " reflection" : "",
                      v->isFixedOnPlane() ? " fixed" : "");
        text += line;
    }
    for (const Segment* s : segments) {
        // Nine digits tell any two floats apart, so a strength that changes at all changes the
        // text.
        std::snprintf(line, sizeof line, "s %d-%d %.9g %.9g twin %d%s\n", indexOf(vertices, s->vertex1()),
                      indexOf(vertices, s->vertex2()), s->strength1(), s->strength2(), indexOf(segments, s->twin()),
                      s->isReflection() ? " reflection" : "");
        text += line;
    }
    return text + "parent " + skeleton.parentAssetID().asChar();
}

using SkeletonFileTest = SkeletonTest;

TEST_F(SkeletonFileTest, ASkeletonReadsBackEqualInEveryEncoding)
{
    akDMD::Skeleton* figure = newSkeleton();
    const Figure built = newFigure(figure);
    edit(figure, [&] {
        // 1/3 has no finite decimal form, so a strength written with too few digits would come
        // back different.
        figure->addSegment(built.v[4], built.v[1], 0.25f, 1.0f / 3);
        figure->setParentAssetID("community/figure 12");
    });
    akDMD::Skeleton* empty = newSkeleton();
    for (ioWriteMethod method : {ioWriteAscii, ioWriteBinary, ioWriteTaggedAscii, ioWriteTaggedBinary}) {
        SCOPED_TRACE(method);
        akDMD::Document* read = readBack(write(*document));
        ASSERT_NE(read, nullptr);
        vx::vector<akDMD::Skeleton*> skeletons;
        for (akDMD::Object* object : read->getObjects())
            if (auto* skeleton = object->findAttribute<akDMD::Skeleton>()) {
                skeletons.push_back(skeleton);
                EXPECT_NE(object->findAttribute<akDMD::SkeletonTransform>(), nullptr);
            }
        // An ASSERT, because the lines below index both entries.
        ASSERT_EQ(skeletons.size(), 2);
        EXPECT_EQ(describe(*skeletons[0]), describe(*figure));
        EXPECT_EQ(describe(*skeletons[1]), describe(*empty));
        EXPECT_EQ(skeletons[1]->numVertices(), 0);
        EXPECT_EQ(skeletons[0]->owner()->getAttributes().size(), 2);
        if (method == ioWriteBinary || method == ioWriteTaggedBinary) {
            const vx::vector<Vertex*> mine = verticesOf(figure), theirs = verticesOf(skeletons[0]);
            for (int i = 0; i < mine.size(); ++i)
                EXPECT_EQ(theirs[i]->position(), mine[i]->position());
        }
    }
}

void vertex(Forge& f, const void* key, const vxLinear::Point& p, const void* twin, bool reflection = false,
            bool fixed = false)
{
    // The order of these writes is the record's layout, and the key by which other records name
    // this one comes last. `twin` may name a key whose record is still to come, or be null for
    // none.
    vxLinear::writePoint(f.c, p);
    f.ref(twin);
    f.c.writeBool(reflection);
    f.c.writeBool(fixed);
    f.c.writeReference(key, true);
}

void segment(Forge& f, const void* key, const void* end1, const void* end2, const void* twin, float strength1 = 1,
             float strength2 = 1, bool reflection = false)
{
    // Strengths come first, then the ends, the twin and the flag; as with a vertex, the record's
    // own key closes it.
    f.c.writeFloat(strength1);
    f.c.writeFloat(strength2);
    f.ref(end1);
    f.ref(end2);
    f.ref(twin);
    f.c.writeBool(reflection);
    f.c.writeReference(key, true);
}

/// Skeleton records forged by hand into a sound document.
class ForgedSkeletonTest : public SkeletonTest {
protected:
    using Records = std::function<void(Forge&)>;

    // Each callback writes its list's count and then the records, so a case can make the two
    // disagree. The parent asset ID is fixed as `asset`, which describe prints on its last line.
    std::string forgeSkeleton(const Records& vertices, const Records& segments,
                              ioWriteMethod method = ioWriteTaggedBinary)
    {
        akHST::Manager* manager = akHST::Manager::create();
        const std::string bytes = files->write(method, [&](akPF::WriteInterface& wi) {
            Forge f(wi);
            Forge::Names n{};
            // Only the addresses matter: they are the keys that tie the records together, so these
            // variables must stay distinct and alive until the write is over.
            char object, skeleton, transform;
            f.packet("qolm.ak.dmd.impSkeleton", &skeleton, [&] {
                f.sub([&] { f.base(&skeleton, &object); });
                f.sub([&] {
                    f.sub([&] { vertices(f); });
                    f.sub([&] { segments(f); });
                    f.sub([&] { f.c.writeCString("asset"); });
                });
            });
            f.packet("qolm.ak.dmd.impSkeletonTransform", &transform, [&] {
                f.sub([&] {
                    f.sub([&] { f.base(&transform, &object); });
                    f.sub([&] { vxLinear::writeAffineMatrix(f.c, vxLinear::AffineMatrix(1.0)); });
                });
                f.sub([] {});
            });
            f.object(&object, "qolm.test.skeletonClass", {&skeleton, &transform}, &n.document);
            f.soundDocument(n, manager, {}, {&object});
        });
        // The manager is handed to the document's records, so it is destroyed only once they have
        // been written.
        manager->txnDestroy();
        return bytes;
    }

    /// Twins before and after each other, positions to snap, and segments
    /// to drop or leave without a twin.
    std::string forgeTwinOrder(ioWriteMethod method = ioWriteTaggedBinary)
    {
        char a, b, fixed, near, unknown, s1, s2, lost, orphan;
        return forgeSkeleton(
            [&](Forge& f) {
                f.c.writeInt(4);
                vertex(f, &a, {2, 1, 1}, &b);  // its twin comes later
                vertex(f, &fixed, {5, 0, 3}, nullptr, false, true);
                vertex(f, &b, {-2, 1, 1}, &a, true);  // its twin came before
                // This one snaps because 0.05 is close to the plane, and it stays unfixed;
                // `fixed`, at x = 5, snaps because of its flag.
                vertex(f, &near, {0.05, 0, 9}, nullptr);
            },
            [&](Forge& f) {
                f.c.writeInt(4);
                segment(f, &s1, &fixed, &a, &s2, 2, 3);
                segment(f, &lost, &fixed, &unknown, &orphan);  // an end never read: dropped
                segment(f, &s2, &fixed, &b, &s1, 2, 3, true);
                segment(f, &orphan, &near, &fixed, &lost);  // its twin was dropped
            },
            method);
    }

    akDMD::Skeleton* readSkeleton(const std::string& bytes)
    {
        // The result is null when no document or no skeleton came back, so callers assert on it
        // before they describe it.
        akDMD::Document* read = readBack(bytes);
        return read ? findIn<akDMD::Skeleton>(*read) : nullptr;
    }
};

TEST_F(ForgedSkeletonTest, TwinsResolveInEitherOrderAndPositionsSnapOntoThePlane)
{
    const std::string bytes = forgeTwinOrder();
    akDMD::Skeleton* skeleton = readSkeleton(bytes);
    ASSERT_NE(skeleton, nullptr);
    // Indices follow the canonical order, lowest z first and then lowest x, not the order of the
    // records: `b` becomes 0, `a` 1, `fixed` 2 and `near` 3. Three of the four segments remain,
    // and `orphan` has no twin now that `lost` is gone.
    EXPECT_EQ(describe(*skeleton), "v (-2 1 1) twin 1 reflection\n"
                                   "v (2 1 1) twin 0\n"
                                   "v (0 0 3) twin -1 fixed\n"
                                   "v (0 0 9) twin -1\n"
                                   "s 2-0 2 3 twin 1 reflection\n"
                                   "s 2-1 2 3 twin 0\n"
                                   "s 3-2 1 1 twin -1\n"
                                   "parent asset");
}

TEST_F(ForgedSkeletonTest, TwinsThatNothingDefinesReadAsNone)
{
    // `never` is named as a twin by both a vertex and a segment. A key without a record reads as
    // no twin, whereas the key of a record of the wrong kind fails the read, as the fault cases
    // below expect.
    char a, fixed, s, never;
    const std::string bytes = forgeSkeleton(
        [&](Forge& f) {
            f.c.writeInt(2);
            vertex(f, &a, {2, 1, 1}, &never);
            vertex(f, &fixed, {0, 0, 3}, nullptr, false, true);
        },
        [&](Forge& f) {
            f.c.writeInt(1);
            segment(f, &s, &fixed, &a, &never, 2, 3);
        });
    akDMD::Skeleton* skeleton = readSkeleton(bytes);
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(describe(*skeleton), "v (2 1 1) twin -1\n"
                                   "v (0 0 3) twin -1 fixed\n"
                                   "s 1-0 2 3 twin -1\n"
                                   "parent asset");
}

struct Fault {
    // Also the source of the test's name, so it must stay unique once everything but letters and
    // digits is dropped.
    const char* what;
    /// Part of the read's diagnostic.
    const char* diagnostic;
    std::function<void(Forge&)> vertices;
    std::function<void(Forge&)> segments;
};

// Every ordered comparison with NaN is false, so a check such as `strength < 0` alone would let it
// through; it needs cases of its own.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

/// Keys the cases' records define and name; `never` is never defined.
struct Keys {
    // Static storage keeps these addresses valid for the callbacks, which run long after faults()
    // has built them.
    char a, b, s, t, never;
} k;

void noSegments(Forge& f)
{
    f.c.writeInt(0);
}

/// Two twins a and b; with a third vertex `extra` after them when given.
std::function<void(Forge&)> twins(std::function<void(Forge&)> extra = {})
{
    // `extra` is captured by value because the callback outlives this call. It must write exactly
    // one vertex to match the count of 3.
    return [extra](Forge& f) {
        f.c.writeInt(extra ? 3 : 2);
        vertex(f, &k.a, {1, 0, 0}, &k.b);
        vertex(f, &k.b, {-1, 0, 0}, &k.a, true);
        if (extra)
            extra(f);
    };
}

std::function<void(Forge&)> oneVertex(const vxLinear::Point& p, const void* twin)
{
    return [p, twin](Forge& f) {
        f.c.writeInt(1);
        vertex(f, &k.a, p, twin);
    };
}

std::function<void(Forge&)> oneSegment(float strength1, float strength2, const void* twin = nullptr)
{
    // The segment joins `a` and `b`, so the vertex callback paired with it has to define both.
    return [=](Forge& f) {
        f.c.writeInt(1);
        segment(f, &k.s, &k.a, &k.b, twin, strength1, strength2);
    };
}

const std::vector<Fault>& faults()
{
    static const std::vector<Fault> all = {
        {"a negative vertex count", "negative count", [](Forge& f) { f.c.writeInt(-1); }, noSegments},
        {"a negative segment count", "negative count", twins(), [](Forge& f) { f.c.writeInt(-5); }},
        {"more vertices counted than written", "",
         [](Forge& f) {
             // One record follows a count of a million, so the reader runs out of vertices long
             // before the count is met.
             f.c.writeInt(1000000);
             vertex(f, &k.a, {0, 0, 0}, nullptr);
         },
         noSegments},
        {"a vertex twin that is a segment", "no vertex of the skeleton",
         [](Forge& f) {
             // `s` does get a record, but a segment's, which sets this case apart from a twin that
             // nothing defines.
             f.c.writeInt(2);
             vertex(f, &k.a, {1, 0, 0}, &k.s);
             vertex(f, &k.b, {0, 0, 0}, nullptr, false, true);
         },
         oneSegment(1, 1)},
        {"a vertex its own twin", "its own twin", oneVertex({1, 0, 0}, &k.a), noSegments},
        {"a one-sided twin", "do not name each other", twins([](Forge& f) {
             // `t` names `b` as its twin while `b` names `a`, so the two do not agree.
             vertex(f, &k.t, {1, 0, 0}, &k.b);
         }),
         noSegments},
        {"a segment twin that is a vertex", "no segment of the skeleton", twins(), oneSegment(1, 1, &k.a)},
        {"a segment its own twin", "its own twin", twins(), oneSegment(1, 1, &k.s)},
        {"a position not a number", "not finite", oneVertex({kNaN, 0, 0}, nullptr), noSegments},
        {"an infinite position", "not finite", oneVertex({0, 0, -kInf}, nullptr), noSegments},
        {"a negative strength", "negative or not finite", twins(), oneSegment(1, -0.5f)},
        {"a strength not a number", "negative or not finite", twins(), oneSegment(float(kNaN), 1)},
        {"an infinite strength", "negative or not finite", twins(), oneSegment(float(kInf), 1)},
        {"a reference defined twice", "redefines reference", twins([](Forge& f) {
             vertex(f, &k.a, {3, 0, 0}, nullptr);
         }),
         noSegments},
        {"a segment reusing a vertex's reference", "redefines reference", twins(),
         [](Forge& f) {
             f.c.writeInt(1);
             // Vertices and segments share one set of keys, so a segment cannot take the key of a
             // vertex.
             segment(f, &k.a, &k.a, &k.b, nullptr);
         }},
    };
    return all;
}

class SkeletonFaultTest : public ForgedSkeletonTest, public ::testing::WithParamInterface<Fault> {};

TEST_P(SkeletonFaultTest, FailsTheReadWithADiagnostic)
{
    for (ioWriteMethod method : {ioWriteBinary, ioWriteTaggedBinary}) {
        SCOPED_TRACE(method);
        const std::string bytes = forgeSkeleton(GetParam().vertices, GetParam().segments, method);
        // The text is shared between reads, so it is cleared lest a message from an earlier one
        // satisfy the search below.
        Diagnostics::text().clear();
        EXPECT_NE(files->read(bytes), ioContextOk);
        EXPECT_NE(Diagnostics::text().find(GetParam().diagnostic), std::string::npos) << Diagnostics::text();
        // A failed read may still leave a document to take, but the faulty skeleton must not be in
        // it.
        if (akDMD::Document* read = keep(files->takeDocument())) {
            EXPECT_EQ(findIn<akDMD::Skeleton>(*read), nullptr);
        }
    }
}

// Run with --gtest_also_run_disabled_tests to rewrite the skeleton fuzzer's
// seeds: the files every encoding writes of two skeletons, and the forged
// twin orders.
TEST_F(ForgedSkeletonTest, DISABLED_WriteTheFuzzSeedCorpus)
{
    newFigure(newSkeleton());
    newSkeleton();
    const std::string folder = std::string(PLASMOR_TEST_DATA) + "/SkeletonPackets/corpus/";
    const struct {
        const char* name;
        ioWriteMethod method;
    } encodings[] = {{"figure-ascii", ioWriteAscii},
                     {"figure-binary", ioWriteBinary},
                     {"figure-tagged-ascii", ioWriteTaggedAscii},
                     {"figure-tagged-binary", ioWriteTaggedBinary}};
    for (const auto& encoding : encodings) {
        // The folder must exist already, as ofstream creates files but no folders.
        std::ofstream(folder + encoding.name, std::ios::binary) << files->write(*document, encoding.method);
        // Adding 7 skips `figure-`, so `figure-tagged-ascii` gives `twin-order-tagged-ascii`; a
        // new entry needs a prefix of the same length.
        std::ofstream(folder + "twin-order-" + (encoding.name + 7), std::ios::binary)
            << forgeTwinOrder(encoding.method);
    }
}

INSTANTIATE_TEST_SUITE_P(Packets, SkeletonFaultTest, ::testing::ValuesIn(faults()),
                         [](const ::testing::TestParamInfo<Fault>& info) {
                             // GoogleTest takes only letters, digits and underscores in a
                             // parameter's name and wants each name unique, so `a segment its own
                             // twin` becomes `asegmentitsowntwin`.
                             std::string name;
                             for (const char* c = info.param.what; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

}  // namespace
