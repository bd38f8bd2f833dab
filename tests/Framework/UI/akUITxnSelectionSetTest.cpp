#include "Framework/UI/akUITxnSelectionSet.h"
#include "akUIServicesTestSupport.h"

#include <initializer_list>

namespace {

/// A document's selection and its mirror, with the user-interface manager
/// recording as user-interface undo has it. Items name objects that are
/// never touched: a selection only orders them by address.
class SelectionMirrorTest : public uiservicestest::UIServicesTest {
protected:
    SelectionMirrorTest()
    {
        recordInterfaceChanges();
        mirror = akUI::TxnSelectionSet::create(selection);
        manager().commitTransaction();
    }
    ~SelectionMirrorTest() override
    {
        mirror = nullptr;
        manager().enable(false);
    }

    akTXN::Manager& manager() { return *undo.getUIManager(); }
    static akDMG::SelectionItem item(int which)
    {
        return akDMG::SelectionItem(reinterpret_cast<akDMD::Object*>(&sObjects[which]));
    }

    /// One call that makes the selection exactly these items.
    void select(std::initializer_list<int> which)
    {
        manager().startTransaction();
        akDMG::SelectionSet wanted;
        wanted.lock();
        for (int w : which)
            wanted.insert(item(w));
        wanted.unlock();
        selection.assign(wanted);
        manager().commitTransaction();
    }
    int selected() const
    {
        int bits = 0;
        for (int w = 0; w < 3; ++w)
            bits |= selection.items().count(item(w)) ? 1 << w : 0;
        return bits;
    }

    akDMG::SelectionSet selection;
    vx::Reference<akUI::TxnSelectionSet> mirror;

private:
    static inline char sObjects[3];
};

TEST_F(SelectionMirrorTest, RollingTheInterfaceManagerBackRestoresEachSelection)
{
    vx::Reference<akTXN::State> none = manager().getCurrentState();
    select({0});
    vx::Reference<akTXN::State> first = manager().getCurrentState();
    select({0, 1, 2});
    vx::Reference<akTXN::State> all = manager().getCurrentState();

    manager().rollToState(first.get());
    EXPECT_EQ(selected(), 0b001);
    manager().rollToState(none.get());
    EXPECT_EQ(selected(), 0);
    manager().rollToState(all.get());
    EXPECT_EQ(selected(), 0b111);
}

TEST_F(SelectionMirrorTest, ClearingUntransactedRecordsNothing)
{
    select({1, 2});
    manager().startTransaction();
    mirror->clearUntransacted();
    EXPECT_TRUE(selection.empty());
    EXPECT_TRUE(manager().isTransactionOpenAndEmpty());
    manager().commitTransaction();

    // An ordinary change of the selection is recorded.
    manager().startTransaction();
    selection.assign(akDMG::SelectionSet());
    EXPECT_FALSE(manager().isTransactionOpenAndEmpty());
    manager().commitTransaction();
}

}  // namespace
