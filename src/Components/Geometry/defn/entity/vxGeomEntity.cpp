/*
 * Passes change notices and the final destroyed notice straight to connected listeners, wrapping a
 * forwarded notice in a new one on the stack.
 */
#include "Components/Geometry/defn/entity/vxGeomEntity.h"

namespace vxGeom {

Entity::~Entity()
{
    mDestroyed.send(this);
}

void Entity::sendMessage(EntityModification& notice) const
{
    mModified.send(notice);
}

void Entity::resendMessage(EntityModification& notice) const
{
    EntityModification forward(this, notice, EntityModificationForward);
    mModified.send(forward);
}

}  // namespace vxGeom
