// The packet types of the implicit module's attributes.
#pragma once

namespace akPF {
class PacketRegistry;
}

namespace akDMD {

extern const char* const PF_IMP_SKELETON_BBOX;
extern const char* const PF_IMP_SKELETON_TESSELLATION;

/// Adds ImpBBox and ImpTessellation to a file's registry.
void registerImpPackets(akPF::PacketRegistry& registry);

}  // namespace akDMD
