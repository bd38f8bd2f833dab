// The history module's packet types and their registration with every
// project-file read and write.
#pragma once

namespace akPF {
class RegisterPacketsMsg;
}

namespace akHST {

extern const char* const PF_MANAGER;   // "qolm.ak.hst.manager"
extern const char* const PF_RELATION;  // "qolm.ak.hst.relation"

/// The module's initialiser, called once at start-up.
void initialize();
/// Subscribes to akPF::RegisterPacketsMsg once per broadcaster.
void initializePacketFile();
/// Registers Manager and Relation, and adds the history's module interface
/// to the file's read or write interface.
void onRegisterPackets(akPF::RegisterPacketsMsg& msg);

}  // namespace akHST
