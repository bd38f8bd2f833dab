/*
 * Writes a manager or a relation as an object of its own through the file's packet registry; a
 * null pointer writes nothing.
 */
#include "Framework/History/PacketFile/akHSTWriteInterface.h"

#include "Framework/History/akHSTManager.h"
#include "Framework/PacketFile/akPFPacketRegistry.h"
#include "Framework/PacketFile/akPFWriteInterface.h"

namespace akHST {

void WriteInterface::writeManager(const Manager* manager)
{
    if (manager)
        wi().registry()->writeObject(*manager, wi());
}

void WriteInterface::writeRelation(const Relation* relation)
{
    if (relation)
        wi().registry()->writeObject(*relation, wi());
}

}  // namespace akHST
