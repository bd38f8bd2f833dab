/*
 * Prunes the undo tree while keeping the remaining states linked by transactions. deleteState
 * first works upwards, removing leaves and joining the two transactions around a state with one
 * successor, then shortens the tree from the root. deleteAllStates discards the open transaction,
 * forces each state deletable and relies on the same merging until one state is left.
 */
#include "Framework/Transaction/alg/akTXNDeleteStates.h"

#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Framework/Transaction/akTXNMgrData.h"
#include "Framework/Transaction/akTXNStateImpl.h"
#include "Framework/Transaction/akTXNTransaction.h"
#include "Framework/Transaction/alg/akTXNDeleteBulletins.h"
#include "Framework/Transaction/alg/akTXNMergeBulletins.h"

#include <cassert>

namespace akTXN {

void DeleteStates::detach(StateImpl* s)
{
    mData.tags().freeTag(s->getTag());
    s->clearMgr();
    s->setIncoming(nullptr);
    if (s->refs() == 0)
        delete s;
}

void DeleteStates::deleteState(StateImpl* s)
{
    // Merge phase, upwards from s.
    while (s != mRoot) {
        // A fork stops the walk, because a can lead to only one state.
        if (s == mCurrent || !s->isDeletable() || s->outgoing().size() >= 2)
            break;
        Transaction* a = s->incoming();
        StateImpl* parent = a->from();
        if (s->outgoing().empty()) {
            parent->removeOutgoing(a);
            delTransaction(mData, a);
        } else {
            Transaction* b = s->outgoing()[0];
            // With P -a-> s -b-> N, b's bulletins go into a, which then leads to N; b and s leave
            // the tree.
            MergeBulletins(mData, a->isUndone() ? MergeBulletins::Backward
                                                : MergeBulletins::Forward)(b->getBulletinSet(), a->getBulletinSet());
            s->outgoing().clear();
            a->setTo(b->to());
            b->to()->setIncoming(a);
            delete b;
        }
        detach(s);
        s = parent;
    }

    // Trim phase, downwards from the root.
    for (StateImpl* r = mRoot; r != mCurrent && r->isDeletable() && r->outgoing().size() == 1; r = mRoot) {
        Transaction* t = r->outgoing()[0];
        r->outgoing().clear();
        StateImpl* next = t->to();
        delTransaction(mData, t);
        next->setIncoming(nullptr);
        mRoot = next;
        detach(r);
    }
}

void DeleteStates::deleteAllStates()
{
    if (!mRoot)
        return;
    vx::vector<Transaction*>& open = mCurrent->outgoing();
    if (!open.empty() && !open.back()->to()) {
        Transaction* t = open.back();
        while (t->haveSubTransactions())
            t->popSubTransaction(mData);
        open.pop_back();
        delTransaction(mData, t);
    }

    vx::vector<StateImpl*> stack;
    mRoot->ref();
    stack.push_back(mRoot);
    while (!stack.empty()) {
        StateImpl* s = stack.back();
        stack.pop_back();
        for (Transaction* t : s->outgoing()) {
            t->to()->ref();
            stack.push_back(t->to());
        }
        s->forceDeletable();
        // The walk's own reference is in this count: 1 means unref drops the last one, while 2
        // means another holder remains and deleteState has to be called here.
        const int count = s->refs();
        // Read before unref, which may leave s deleted.
        const bool attached = s->manager() != nullptr;
        s->unref();  // at 0 this runs state deletion on s already
        if (count > 1 && attached)
            deleteState(s);
    }

    assert(mRoot == mCurrent);
    StateImpl* last = mRoot;
    // Cleared before detach, so that neither pointer names a state that may be deleted.
    mRoot = mCurrent = nullptr;
    detach(last);
}

}  // namespace akTXN
