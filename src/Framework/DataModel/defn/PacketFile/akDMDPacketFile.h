// The document model's packet types and their registration with every
// project-file read and write.
#pragma once

namespace akDMD {

extern const char* const PF_DOCUMENT;              // "qolm.ak.dmd.document"
extern const char* const PF_OBJECT;                // "qolm.ak.dmd.object"
extern const char* const PF_BLINN_MATERIAL;        // "qolm.ak.dmd.blinnMaterial"
extern const char* const PF_LAYERED_MATERIAL;      // "qolm.ak.dmd.layeredMaterial"
extern const char* const PF_PLANAR_PROJ_MATERIAL;  // "qolm.ak.dmd.planarProjMaterial"
extern const char* const PF_MATERIAL_DATA;         // "qolm.ak.dmd.materialData"
extern const char* const PF_IMAGE;                 // "qolm.ak.dmd.image"
extern const char* const PF_CAMERA;                // "qolm.ak.dmd.camera"
extern const char* const PF_HISTORY;               // "qolm.ak.dmd.history"
extern const char* const PF_MESH;                  // "qolm.ak.dmd.mesh"
extern const char* const PF_MESH_BBOX;             // "qolm.ak.dmd.meshBBox"
extern const char* const PF_MESH_SHADING_DATA;     // "qolm.ak.dmd.meshShadingData"
extern const char* const PF_MESH_TRANSFORM;        // "qolm.ak.dmd.meshTransform"

/// Once per broadcaster: subscribes to akPF::RegisterPacketsMsg at priority
/// 0 a handler that registers the thirteen types, in the order above. The
/// three materials and the material record rebuild their render values once
/// the whole file has been read (preparePF), the last read first.
///
/// A saved document's packets stand in this order: per object, the packets
/// its attributes write nested, each attribute's packet, then the object's;
/// the objects in list order with the history object last, except that an
/// object written nested earlier (a layer of the stamps) stands where it was
/// first written; the document's packet last. So every reference read at
/// once names a packet read before it.
void initializePacketFile();

}  // namespace akDMD
