/*
 * Collects the objects of one bulletin type from a set, empties the set, and only then deletes
 * them through Algorithm; delTransaction picks the type from the undone flag and deletes the
 * transaction last.
 */
#include "Framework/Transaction/alg/akTXNDeleteBulletins.h"

#include "Components/Base/Root/vxSTL/vxSet.h"
#include "Framework/Transaction/akTXNBulletinSet.h"
#include "Framework/Transaction/akTXNTransaction.h"
#include "Framework/Transaction/alg/akTXNAlgorithm.h"

namespace akTXN {

void DeleteBulletins::operator()(BulletinSet& set)
{
    const Bulletin::Type collected = mOption == DeleteCreated ? Bulletin::Created : Bulletin::Destroyed;
    // The addresses are copied out first, since clearing the set drops the entries they are read
    // from.
    vx::set<Object*> objects;
    for (const auto& entry : set.getBulletins())
        if (entry.second->type() == collected)
            objects.insert(entry.first);
    set.clearBulletins();

    Algorithm alg(mData);
    for (Object* object : objects)
        alg.lock(object);
    for (Object* object : objects)
        if (!alg.deleteObject(object))
            alg.unlock(object);
}

void delTransaction(MgrData& data, Transaction* transaction)
{
    DeleteBulletins(data, transaction->isUndone() ? DeleteBulletins::DeleteCreated
                                                  : DeleteBulletins::DeleteDestroyed)(transaction->getBulletinSet());
    delete transaction;
}

}  // namespace akTXN
