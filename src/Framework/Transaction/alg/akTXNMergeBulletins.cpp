/*
 * Folds a later bulletin set into an earlier one, reducing two bulletins for the same object to
 * one or none; bulletins of objects the earlier set lacks move over unchanged.
 */
#include "Framework/Transaction/alg/akTXNMergeBulletins.h"

#include "Framework/Transaction/akTXNBulletinSet.h"
#include "Framework/Transaction/alg/akTXNAlgorithm.h"

namespace akTXN {

void MergeBulletins::operator()(BulletinSet& later, BulletinSet& earlier)
{
    for (const vx::Reference<Bulletin>& e : later.list()) {
        vx::Reference<Bulletin> f = earlier.findBulletin(e->object());
        if (!f) {
            earlier.addBulletin(e);
            continue;
        }
        const Bulletin::Type ft = f->type();
        const Bulletin::Type et = e->type();
        // Neither end of the joined span contains the object, so no bulletin is left for it.
        if (ft == Bulletin::Created && et == Bulletin::Destroyed) {
            earlier.removeBulletin(f);
            Algorithm(mData).deleteObject(e->object());
        } else if (mOption == Forward) {
            if (ft == Bulletin::Modified && et == Bulletin::Destroyed) {
                // In done sets F's snapshot is the older before-state, so undoing the joined step
                // must restore that one.
                e->replaceSerialization(f->stealSerialization());
                earlier.replaceBulletin(e);
            }
        } else {
            if (ft == Bulletin::Created && et == Bulletin::Modified)
                f->replaceSerialization(e->stealSerialization());
            else if (ft == Bulletin::Modified && et != Bulletin::Created)
                earlier.replaceBulletin(e);
        }
    }
    later.clearBulletins();
}

}  // namespace akTXN
