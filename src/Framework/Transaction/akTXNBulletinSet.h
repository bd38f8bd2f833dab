// akTXN::BulletinSet, the bulletins of one transaction level.
#pragma once

#include "Components/Base/Root/vxSTL/vxUnorderedMap.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Framework/Transaction/akTXNBulletin.h"

namespace akTXN {

/// At most one bulletin per object. Nothing relies on the iteration order.
class BulletinSet {
public:
    using Map = vx::unordered_map<Object*, vx::Reference<Bulletin>>;

    bool empty() const { return mBulletins.empty(); }
    int size() const { return mBulletins.size(); }
    const Map& getBulletins() const { return mBulletins; }
    /// A copy of the bulletins, for passes whose work may add to or remove
    /// from the set.
    vx::vector<vx::Reference<Bulletin>> list() const;

    vx::Reference<Bulletin> findBulletin(Object* object) const;
    /// Both store the bulletin under its object, releasing any stored there.
    void addBulletin(const vx::Reference<Bulletin>& bulletin) { mBulletins[bulletin->object()] = bulletin; }
    void replaceBulletin(const vx::Reference<Bulletin>& bulletin) { addBulletin(bulletin); }
    void removeBulletin(const vx::Reference<Bulletin>& bulletin) { mBulletins.erase(bulletin->object()); }
    void clearBulletins();

private:
    Map mBulletins;
};

}  // namespace akTXN
