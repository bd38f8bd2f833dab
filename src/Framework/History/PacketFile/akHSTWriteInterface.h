// akHST::WriteInterface, the history's module interface for one project write.
#pragma once

#include "Framework/PacketFile/akPFBaseWriteInterface.h"

namespace akHST {

class Manager;
class Relation;

class WriteInterface : public akPF::BaseWriteInterface {
public:
    using akPF::BaseWriteInterface::BaseWriteInterface;

    /// Each writes its object as a packet of its own; nothing for null.
    void writeManager(const Manager* manager);
    void writeRelation(const Relation* relation);
};

}  // namespace akHST
