// An undo manager over a data-model manager holding one transacted thing,
// with the key-resource cache its snapshots need, for the undo tests.
#pragma once

#include "Framework/Resources/akRESTestCache.h"
#include "Framework/Transaction/akTXNTestObjects.h"
#include "Framework/UI/akUIUndoManager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace undotest {

class UndoFixture : public testing::Test {
protected:
    UndoFixture()
    {
        dataModel->startTransaction();
        thing = new txntest::Thing(dataModel, 1);
        dataModel->commitTransaction();
    }
    ~UndoFixture() override
    {
        undo.finalize();
        undo.getDataModelManager()->clear();
        undo.getUIManager()->clear();
        for (txntest::Thing* t : std::set<txntest::Thing*>(txntest::Thing::all))
            delete t;
    }

    /// One undoable call that sets the thing's value.
    void change(int value)
    {
        undo.startTransaction();
        thing->setValue(value);
        undo.commitTransaction();
    }

    /// The data-model state tags of the queue's entries, "*" marking the
    /// current one.
    std::string entries() const
    {
        std::string text;
        const akUI::UndoQueue& queue = undo.getQueue();
        for (auto entry = queue.begin(); entry != queue.end(); ++entry)
            text += (text.empty() ? "" : " ") + std::string(entry == queue.cur() ? "*" : "") +
                    std::to_string(entry->dm->getTag());
        return text;
    }

    restest::TestCache cache;
    akTXN::Manager* dataModel = new akTXN::Manager;
    akUI::UndoManager undo{dataModel};
    txntest::Thing* thing = nullptr;
};

}  // namespace undotest
