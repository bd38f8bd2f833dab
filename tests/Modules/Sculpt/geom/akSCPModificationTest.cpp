/*
 * Checks that a modification record is empty exactly while none of its per-chart bit fields has a
 * bit set, and that a receiver of the mesh's signal can gather several sends by ORing them. The
 * fixture opens a transaction before each test and commits it only after the mesh has been checked
 * and dropped. A test calls build() for a mesh with the number of charts it needs, and sizes its
 * bit fields to match.
 */
#include "Modules/Sculpt/geom/akSCPModification.h"

#include "Modules/Sculpt/geom/akSCPTestMeshes.h"

#include <gtest/gtest.h>

namespace {

vxUtil::BitField bits(int size, std::initializer_list<int> set)
{
    vxUtil::BitField field(size);
    for (int i : set)
        field.setBit(i, true);
    return field;
}

// Stands for the drawing, which ORs each record into its per-chart flags.
struct PendingPositions {
    void onModified(const akSCP::Modification& mod)
    {
        pending |= mod.modifiedVertices();
        ++sends;
    }
    vxUtil::BitField pending;
    int sends = 0;
};

class akSCPModification : public ::testing::Test {
protected:
    void SetUp() override { mgr.startTransaction(); }
    void TearDown() override
    {
        if (mesh) {
            EXPECT_TRUE(scptest::holdsInvariants(*mesh));
        }
        // The mesh has to go while the transaction is still open, before the manager commits and
        // clears.
        mesh.reset();
        mgr.commitTransaction();
        mgr.clear();
    }
    void build(int numCharts)
    {
        std::vector<akSCP::Chart*> charts;
        for (int c = 0; c < numCharts; ++c)
            charts.push_back(scptest::makeChart(mgr, c, {0, 0, 0}, 1));
        mesh = scptest::makeMesh(mgr, charts, {});
    }

    akTXN::Manager mgr;
    vx::Reference<akSCP::Mesh> mesh;
};

TEST_F(akSCPModification, EmptyUntilAnyFieldHasABit)
{
    EXPECT_TRUE(akSCP::Modification().empty());
    EXPECT_EQ(akSCP::Modification().mesh(), nullptr);

    // With no charts the fields have length zero, which must count as empty too.
    build(0);
    EXPECT_TRUE(akSCP::Modification(mesh.get()).empty());

    build(4);
    akSCP::Modification mod(mesh.get());
    EXPECT_EQ(mod.mesh(), mesh.get());
    EXPECT_TRUE(mod.empty());
    EXPECT_EQ(mod.modifiedTextures().size(), 4);

    using Setter = void (akSCP::Modification::*)(const vxUtil::BitField&);
    for (Setter set : {&akSCP::Modification::setVertices, &akSCP::Modification::setNormals,
                       &akSCP::Modification::setConnectivity, &akSCP::Modification::setTextures}) {
        // A fresh record per setter, so that a bit left by one setter cannot hide another field
        // that empty() ignores.
        akSCP::Modification one(mesh.get());
        (one.*set)(bits(4, {2}));
        EXPECT_FALSE(one.empty());
    }

    // A field replaced by one without bits leaves the record empty again.
    mod.setNormals(bits(4, {1}));
    mod.setNormals(bits(4, {}));
    EXPECT_TRUE(mod.empty());
}

TEST_F(akSCPModification, ReceiversOfTheMeshSignalAccumulateSuccessiveSends)
{
    build(5);
    PendingPositions drawing{vxUtil::BitField(5)};
    vxRTB::SignalClient client;
    mesh->mSigModified.addCallback(new vxRTB::FunctionArgMember<const akSCP::Modification&, PendingPositions>(
                                       &drawing, &PendingPositions::onModified),
                                   client);
    // Each send names one chart only: a receiver that assigned instead of ORing would end with
    // {3}, not {1, 3}.
    for (int chart : {1, 3}) {
        akSCP::Modification mod(mesh.get());
        mod.setVertices(bits(5, {chart}));
        mesh->modified(mod);
    }
    EXPECT_EQ(drawing.sends, 2);
    EXPECT_EQ(drawing.pending, bits(5, {1, 3}));
}

}  // namespace
