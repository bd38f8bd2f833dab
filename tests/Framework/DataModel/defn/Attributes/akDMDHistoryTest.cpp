/*
 * Tests the history attribute, which maps the keys of a relation manager to sub-objects and to
 * typed values. Rows are forged into a tagged ASCII file over a manager with ten live keys and
 * read back, which covers each kind of value, unknown kinds and keys out of range. The last test
 * merges one history into another, where keys have to be renumbered. A manager must have its keys
 * allocated before the rows that use them are read.
 */
#include "Framework/DataModel/defn/Attributes/akDMDHistory.h"

#include "Framework/DataModel/akDMDForge.h"
#include "Framework/DataModel/akDMDTestSupport.h"
#include "Framework/DataModel/defn/akDMDMergeMap.h"
#include "Framework/History/akHSTManager.h"

#include <climits>
#include <string>
#include <type_traits>

namespace {

using namespace akDMDTest;
using akDMD::HistoryItem;

/// Documents read from forged files whose history rows the test gives.
class HistoryTest : public DataModelTest {
protected:
    HistoryTest() : files(std::make_unique<PacketFiles>(services)) {}
    ~HistoryTest() override
    {
        // Dropped by hand so that the packet files go before the managers. Left to the member
        // destructors, they would go after them, as those run when this body has ended.
        files.reset();
        for (akHST::Manager* manager : managers)
            manager->txnDestroy();
    }

    /// A manager whose keys 0 to n - 1 are live.
    akHST::Manager* managerWithKeys(int n)
    {
        // Keys are handed out in order from 0, so n calls make exactly 0 to n - 1 live. The list
        // remembers each manager for the destructor.
        managers.push_back(akHST::Manager::create());
        for (int i = 0; i < n; ++i)
            managers.back()->allocateKey();
        return managers.back();
    }

    /// The document of a forged file over a manager with keys 0 to 9, or
    /// null; the read's status in `status`.
    akDMD::Document* readRows(const HistoryRows& rows, int* status = nullptr)
    {
        const akHST::Manager* manager = managerWithKeys(10);
        const std::string bytes = files->write(ioWriteTaggedAscii, [&](akPF::WriteInterface& wi) {
            Forge::Names names{};
            Forge(wi).soundDocument(names, manager, rows);
        });
        // The status is passed on before the document is looked at, so a test can check why a read
        // gave none.
        const int read = files->read(bytes);
        if (status)
            *status = read;
        // A refused file leaves no document, and then there is nothing to keep.
        akDMD::Document* document = files->takeDocument();
        return document ? keep(document) : nullptr;
    }

    std::unique_ptr<PacketFiles> files;
    std::vector<akHST::Manager*> managers;
};

// The order matters: the item at index i has type code i + 1, which the failure message of the
// read test relies on. The empty item, code 0, is left out.
std::vector<HistoryItem> everyKind()
{
    vxLinear::AffineMatrix m;
    m.translate(1, 2, 3);
    return {HistoryItem(true),
            HistoryItem(std::int32_t(-7)),
            HistoryItem(2.5),
            HistoryItem(vxLinear::Normal(0, 0, 1)),
            HistoryItem(vxLinear::Vector(1, 2, 3)),
            HistoryItem(vxLinear::Line{vxLinear::Point(1, 1, 1), vxLinear::Normal(1, 0, 0)}),
            HistoryItem(vxLinear::Plane{vxLinear::Point(0, 0, 2), vxLinear::Normal(0, 1, 0)}),
            HistoryItem(m)};
}

/// Equal kinds and values; a line by its origin and direction.
bool same(const HistoryItem& a, const HistoryItem& b)
{
    // Must come first: std::get below throws if the two variants hold different types.
    if (a.type() != b.type())
        return false;
    return std::visit(
        [&b](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            const T& other = std::get<T>(b.value());
            if constexpr (std::is_same_v<T, std::monostate>)
                return true;
            else if constexpr (std::is_same_v<T, vxLinear::Line>)
                return value.mOrigin == other.mOrigin && value.mDirection == other.mDirection;
            else
                return value == other;
        },
        a.value());
}

TEST_F(HistoryTest, ItemsOfEveryKindReadBackAsWritten)
{
    HistoryRows rows;
    const std::vector<HistoryItem> items = everyKind();
    for (int i = 0; i < 8; ++i)
        rows.values.push_back({i, items[i]});
    // A ninth row with an empty item, under key 8, still within the manager's keys 0 to 9.
    rows.values.push_back({8, HistoryItem()});
    akDMD::Document* document = readRows(rows);
    ASSERT_NE(document, nullptr);
    const akDMD::History::KeyToValue& values = document->getHistory()->keyToValue();
    ASSERT_EQ(values.size(), 9);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(same(values.find(i)->second, items[i])) << "code " << i + 1;
    EXPECT_EQ(values.find(8)->second.type(), 0);
    // Unit vectors must also be marked valid after reading, which comparing their components would
    // not show.
    EXPECT_TRUE(std::get<vxLinear::Normal>(values.find(3)->second.value()).isValid());
    EXPECT_TRUE(std::get<vxLinear::Line>(values.find(5)->second.value()).mDirection.isValid());
    EXPECT_TRUE(std::get<vxLinear::Plane>(values.find(6)->second.value()).mNormal.isValid());
}

TEST_F(HistoryTest, AnItemOfAnUnknownCodeReadsAsEmptyAndSparesTheNextOnes)
{
    HistoryRows rows;
    // Has to match the number of rows the function below writes: keys 1 and 2.
    rows.numRawValues = 2;
    // The first row wraps the unknown code 9 and two doubles in a sub-packet, whose end tells the
    // reader how much to skip. If it stopped too early, the leftover doubles would be taken for
    // the next row.
    rows.rawValue = [](ioWriteContext& c) {
        c.writeInt(1);
        c.startSubPacket();
        c.writeInt(9);
        c.writeDouble(4.0);
        c.writeDouble(5.0);
        c.endSubPacket();
        c.writeInt(2);
        HistoryItem(3.5).writePF(c);
    };
    akDMD::Document* document = readRows(rows);
    ASSERT_NE(document, nullptr);
    const akDMD::History::KeyToValue& values = document->getHistory()->keyToValue();
    ASSERT_EQ(values.size(), 2);
    EXPECT_EQ(values.find(1)->second.type(), 0);
    EXPECT_TRUE(same(values.find(2)->second, HistoryItem(3.5)));
}

TEST_F(HistoryTest, RowsMayNameOnlyKeysTheManagerHolds)
{
    // 10 is the first key past the ten live ones, -1 lies below the range, and INT_MAX is the
    // largest int.
    for (int key : {10, -1, INT_MAX}) {
        Diagnostics diagnostics;
        HistoryRows rows;
        rows.values.push_back({key, HistoryItem(1.0)});
        int status = 0;
        // One bad row makes the whole file unreadable, not just the row.
        EXPECT_EQ(readRows(rows, &status), nullptr);
        EXPECT_EQ(status, ioContextBadInput);
        EXPECT_NE(Diagnostics::text().find("which its manager does not hold"), std::string::npos)
            << Diagnostics::text();
    }
}

TEST_F(HistoryTest, MergingRenumbersTheRowsIntoTheTargetsManager)
{
    HistoryRows rows;
    rows.keyToObject = {{0, nullptr}, {1, nullptr}};
    rows.values = {{0, HistoryItem(true)}, {1, HistoryItem(2.0)}};
    akDMD::Document* source = readRows(rows);
    ASSERT_NE(source, nullptr);
    akDMD::Document* target = newDocument();
    akHST::Manager* manager = target->getRelationManager();
    // Two keys taken beforehand make the renumbering visible: source key 0 becomes 2 and key 1
    // becomes 3.
    manager->allocateKey();
    manager->allocateKey();

    target->getHistory()->merge(akDMD::MergeMap(source));

    // The source manager's ten live keys follow the target's two.
    const akDMD::History& merged = *target->getHistory();
    ASSERT_EQ(merged.keyToValue().size(), 2);
    EXPECT_TRUE(same(merged.keyToValue().find(2)->second, HistoryItem(true)));
    EXPECT_TRUE(same(merged.keyToValue().find(3)->second, HistoryItem(2.0)));
    EXPECT_EQ(merged.keyToSubObject().size(), 2);
    EXPECT_EQ(merged.keyToSubObject().count(2), 1);
    EXPECT_EQ(merged.subObjectToKey().size(), 1);  // both rows name the empty sub-object
    // All ten source keys move over, not just the two with rows: 2 + 10 = 12.
    EXPECT_EQ(manager->nextKey(), 12);
    // The merge copies the values; the source keeps its own rows.
    EXPECT_EQ(source->getHistory()->keyToValue().size(), 2);
}

}  // namespace
