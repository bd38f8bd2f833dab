// Random sequences of transactions, sub-transactions, aborts, rollbacks,
// undos, redos and released states, checked after every step against a model
// kept independently of the engine: the value of every extant object, per
// open level and per kept undo state.
#include "Framework/Transaction/akTXNManager.h"

#include "akTXNTestObjects.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

using txntest::Blob;
using txntest::Leaf;
using txntest::Thing;

namespace {

struct ThingModel {
    int value = 0;
    std::vector<int> list;
    int leaf = -1;  // the leaf's value, -1 for none
    int blob = -1;
    bool operator==(const ThingModel&) const = default;
};
using Model = std::map<int, ThingModel>;  // by id, the extant things

// Records leaf and blob by value rather than by address, so the comparison does not depend on
// which object holds the value.
ThingModel observe(const Thing& t)
{
    ThingModel m;
    m.value = t.value;
    m.list.assign(t.list.begin(), t.list.end());
    m.leaf = t.leaf ? t.leaf->value : -1;
    m.blob = t.blob ? t.blob->value : -1;
    return m;
}

class Fuzz {
public:
    // The empty starting state is kept too, so a roll can go back to before the first transaction.
    explicit Fuzz(unsigned seed) : mRandom(seed) { mKept.push_back({mgr.getCurrentState(), Model()}); }

    // References to states go first, then open levels are aborted and the history is cleared, and
    // only then are the things deleted. The loop walks a copy because deleting a thing changes
    // Thing::all.
    ~Fuzz()
    {
        mKept.clear();
        while (mgr.isTransacting())
            mgr.abortTransaction();
        mgr.clear();
        for (Thing* t : std::set<Thing*>(Thing::all))
            delete t;
    }

    void step()
    {
        if (mLevels.empty())
            stepOutside();
        else
            stepInside();
        check();
    }

    int steps = 0;
    akTXN::Manager mgr;

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(mRandom); }

    // Thing::all may also hold things that are not extant, so the id alone is not enough.
    Thing* find(int id)
    {
        for (Thing* t : Thing::all)
            if (t->id == id && t->isTxnExtant())
                return t;
        return nullptr;
    }

    // The values the objects should have now: those of the innermost open level, or the committed
    // ones.
    Model& model() { return mLevels.empty() ? mCurrent : mLevels.back(); }

    void stepOutside()
    {
        switch (pick(6)) {
        case 0:
        case 1:
        case 2:
            mgr.startTransaction();
            mLevels.push_back(mCurrent);
            break;
        case 3: {  // undo, redo or jump to any kept state
            auto& [state, m] = mKept[pick(int(mKept.size()))];
            mgr.rollToState(state.get());
            mCurrent = m;
            break;
        }
        case 4:  // release a kept state (the engine may merge or trim it)
            // One entry always remains, because pick(0) would ask for an empty range.
            if (mKept.size() > 1)
                mKept.erase(mKept.begin() + pick(int(mKept.size())));
            break;
        case 5:
            if (pick(20) == 0) {
                mgr.clear();
                mKept.clear();
                // Clearing the history leaves the objects as they are, so the list restarts with
                // the current state and values.
                mKept.push_back({mgr.getCurrentState(), mCurrent});
            }
            break;
        }
    }

    void stepInside()
    {
        Model& m = model();
        std::vector<int> ids;
        for (auto& [id, _] : m)
            ids.push_back(id);
        Thing* t = ids.empty() ? nullptr : find(ids[pick(int(ids.size()))]);
        // The bounds below are cumulative percentages: r < 35 after r < 15 gives setValue() 20 in
        // 100. Without any thing to work on, the step creates one.
        const int r = pick(100);
        if (r < 15 || !t) {
            if (pick(3) == 0 || !t) {
                // The pointer is not stored, since things are found through Thing::all. Ids only
                // grow, so one used in an aborted transaction is never given out again.
                new Thing(&mgr, mNextId);
                m[mNextId++] = ThingModel();
            }
        } else if (r < 35) {
            const int v = pick(1000);
            t->setValue(v);
            m[t->id].value = v;
        } else if (r < 42) {
            // Must precede the direct write to the field, while the old value can still be
            // recorded for undo.
            t->transact();
            t->list.push_back(r);
            m[t->id].list.push_back(r);
        } else if (r < 50) {
            const int v = pick(1000);
            t->transact();
            t->leaf = pick(4) ? new Leaf(&mgr, v) : nullptr;
            m[t->id].leaf = t->leaf ? v : -1;
        } else if (r < 57) {
            const int v = pick(1000);
            t->transact();
            t->blob = pick(4) ? new Blob(v) : nullptr;
            m[t->id].blob = t->blob ? v : -1;
        } else if (r < 62) {
            // The id is read before txnDestroy(), after which t is not touched.
            m.erase(t->id);
            t->txnDestroy();
        } else if (r < 72) {
            if (mLevels.size() < 4) {
                mgr.startTransaction();
                // m refers into mLevels and the push may move its storage, so m must not be used
                // after this.
                mLevels.push_back(Model(m));
            }
        } else if (r < 84) {
            commit();
        } else if (r < 92) {
            mgr.abortTransaction();
            mLevels.pop_back();
        } else {
            mgr.rollbackTransaction();
            // A rollback keeps the level open but drops its changes, so its model restarts from
            // the enclosing level, or from the committed values at the outermost one.
            mLevels.back() = mLevels.size() > 1 ? mLevels[mLevels.size() - 2] : mCurrent;
        }
    }

    // An inner commit hands its values to the enclosing level and yields no state; only the
    // outermost one yields a state that can be rolled to.
    void commit()
    {
        Model inner = mLevels.back();
        mLevels.pop_back();
        vx::Reference<akTXN::State> state = mgr.commitTransaction();
        if (!mLevels.empty()) {
            EXPECT_FALSE(state);
            mLevels.back() = inner;
            return;
        }
        ASSERT_TRUE(state);
        mCurrent = inner;
        // Two in three states are kept. For the rest the test drops its reference on return, so
        // history nobody holds is covered too.
        if (pick(3))
            mKept.push_back({state, inner});
    }

    void check()
    {
        ++steps;
        Model seen;
        for (Thing* t : Thing::all) {
            if (t->isTxnExtant()) {
                EXPECT_EQ(seen.count(t->id), 0u) << "two extant things " << t->id;
                seen[t->id] = observe(*t);
            }
        }
        // A fatal failure ends only this function; the test's loop sees it through
        // HasFatalFailure().
        ASSERT_EQ(seen, model()) << "after step " << steps;
        for (Leaf* leaf : Leaf::all) {
            if (leaf->refCount() > 0) {
                EXPECT_TRUE(leaf->isTxnExtant()) << "after step " << steps;
            }
        }
    }

    std::mt19937 mRandom;
    Model mCurrent;              // the committed state the objects are in
    std::vector<Model> mLevels;  // one per open level, innermost last
    std::vector<std::pair<vx::Reference<akTXN::State>, Model>> mKept;
    int mNextId = 1;
};

}  // namespace

TEST(akTXNFuzz, RandomHistoriesMatchTheModel)
{
    // Blobs are compared with the count before the run, not with zero.
    const int blobsBefore = Blob::live;
    // Fixed seeds make a failing sequence repeatable with the same standard library.
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        {
            // The inner block destroys the fuzzer before the leak checks below.
            Fuzz fuzz(seed);
            for (int i = 0; i < 1500 && !::testing::Test::HasFatalFailure(); ++i)
                fuzz.step();
            ASSERT_FALSE(::testing::Test::HasFatalFailure()) << "seed " << seed;
        }
        EXPECT_TRUE(Thing::all.empty());
        EXPECT_TRUE(Leaf::all.empty()) << "seed " << seed;
        EXPECT_EQ(Blob::live, blobsBefore) << "seed " << seed;
    }
}
