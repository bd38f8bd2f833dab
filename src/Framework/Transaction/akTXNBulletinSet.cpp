#include "Framework/Transaction/akTXNBulletinSet.h"

namespace akTXN {

vx::vector<vx::Reference<Bulletin>> BulletinSet::list() const
{
    vx::vector<vx::Reference<Bulletin>> bulletins;
    bulletins.reserve(mBulletins.size());
    for (const auto& entry : mBulletins)
        bulletins.push_back(entry.second);
    return bulletins;
}

vx::Reference<Bulletin> BulletinSet::findBulletin(Object* object) const
{
    auto it = mBulletins.find(object);
    return it == mBulletins.end() ? vx::Reference<Bulletin>() : it->second;
}

void BulletinSet::clearBulletins()
{
    // Emptied before the bulletins go, so that work their snapshots do on
    // release sees a consistent set.
    Map bulletins;
    bulletins.swap(mBulletins);
}

}  // namespace akTXN
