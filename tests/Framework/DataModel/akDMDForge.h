// Document-model packets written by hand, for files no document writes.
#pragma once

#include "Components/Base/BasePF/vxLinearPF.h"
#include "Components/Base/BasePF/vxOSUuidPF.h"
#include "Components/Base/BasePF/vxStringPF.h"
#include "Components/Base/BasePF/vxUtilColorPF.h"
#include "Components/Base/OS/vxOSUuid.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Components/Base/String/vxStringIString.h"
#include "Components/Base/Utility/vxUtilColor.h"
#include "Components/Geometry/defn/packetFile/vxGeomPacketFile.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Components/Image/defn/packetFile/vxImagePacketFile.h"
#include "Framework/DataModel/defn/Attributes/akDMDHistoryItem.h"
#include "Framework/History/PacketFile/akHSTWriteInterface.h"
#include "Framework/PacketFile/akPFWriteInterface.h"

#include <functional>
#include <utility>
#include <vector>

namespace akDMDTest {

/// Rows of a history packet; `values` are written with the item's own
/// writer, `rawValue` after them by hand.
struct HistoryRows {
    std::vector<std::pair<int, const void*>> keyToObject;
    std::vector<std::pair<const void*, int>> objectToKey;
    std::vector<std::pair<int, akDMD::HistoryItem>> values;
    std::function<void(ioWriteContext&)> rawValue;
    int numRawValues = 0;
};

/// Each packet defines the key it is given (any distinct address), and
/// references name keys the same way; a key never defined reads as a
/// reference that does not resolve.
class Forge {
public:
    using Body = std::function<void()>;
    using Keys = std::vector<const void*>;

    explicit Forge(akPF::WriteInterface& wi) : wi(wi), c(wi.getContext()) {}

    /// A packet of `type` defining `key`, `body` inside its one sub-packet.
    void packet(const char* type, const void* key, const Body& body)
    {
        c.startPacket(type, key);
        sub(body);
        c.endPacket();
    }
    void sub(const Body& body)
    {
        c.startSubPacket();
        body();
        c.endSubPacket();
    }
    void ref(const void* key) { c.writeReference(key, false); }

    /// The attribute base sub-packet; a ring of one unless links are given.
    void base(const void* key, const void* owner, const void* next = nullptr, const void* previous = nullptr)
    {
        sub([&] {
            ref(owner);
            ref(next ? next : key);
            ref(previous ? previous : key);
        });
    }

    void camera(const void* key, const void* owner, const void* next = nullptr, const void* previous = nullptr)
    {
        packet("qolm.ak.dmd.camera", key, [&] {
            sub([&] { base(key, owner, next, previous); });
            sub([&] { vxGeom::packetFile::writeCamera(c, vxGeom::Camera()); });
        });
    }

    /// A relation manager's own packet, which defines it.
    void manager(const akHST::Manager* manager)
    {
        wi.findModuleInterface<akHST::WriteInterface>()->writeManager(manager);
    }

    void history(const void* key, const void* owner, const void* manager, const HistoryRows& rows = {})
    {
        packet("qolm.ak.dmd.history", key, [&] {
            sub([&] { base(key, owner); });
            sub([&] {
                ref(manager);
                c.writeInt(rows.keyToObject.size());
                // Pairs, not structured bindings: clang before 16 cannot
                // capture a binding in a lambda.
                for (const auto& row : rows.keyToObject) {
                    c.writeInt(row.first);
                    sub([&] { ref(row.second); });
                }
                c.writeInt(rows.objectToKey.size());
                for (const auto& row : rows.objectToKey) {
                    sub([&] { ref(row.first); });
                    c.writeInt(row.second);
                }
                c.writeInt(rows.values.size() + rows.numRawValues);
                for (const auto& [k, item] : rows.values) {
                    c.writeInt(k);
                    item.writePF(c);
                }
                if (rows.rawValue)
                    rows.rawValue(c);
            });
        });
    }

    /// A mesh attribute over meshes written with their definitions before;
    /// without the visible flag's chunk when `visible` is null.
    void mesh(const void* key, const void* owner, const Keys& meshes, const bool* visible)
    {
        packet("qolm.ak.dmd.mesh", key, [&] {
            sub([&] { base(key, owner); });
            sub([&] {
                sub([&] {
                    c.writeInt(meshes.size());
                    for (const void* m : meshes)
                        ref(m);
                });
                if (visible) {
                    c.startChunk();
                    c.writeBool(*visible);
                }
            });
        });
    }

    void object(const void* key, const char* className, const Keys& attributes, const void* document)
    {
        packet("qolm.ak.dmd.object", key, [&] {
            sub([&] {
                sub([&] {
                    c.writeInt(attributes.size());
                    for (const void* attribute : attributes)
                        ref(attribute);
                });
                c.writeCString(className);
                ref(document);
            });
        });
    }

    /// An identity transform, as a mesh object's second attribute.
    void transform(const void* key, const void* owner)
    {
        packet("qolm.ak.dmd.meshTransform", key, [&] {
            sub([&] {
                sub([&] { base(key, owner); });
                sub([&] { vxLinear::writeAffineMatrix(c, vxLinear::AffineMatrix(1.0)); });
            });
            sub([] {});
        });
    }

    void box(const void* key, const void* owner)
    {
        packet("qolm.ak.dmd.meshBBox", key, [&] {
            sub([&] {
                sub([&] { base(key, owner); });
                sub([] {});
            });
            sub([] {});
        });
    }

    void record(const void* key, const void* owner, const void* base, const void* stamps)
    {
        packet("qolm.ak.dmd.materialData", key, [&] {
            sub([&] {
                ref(owner);
                ref(base);
                ref(stamps);
            });
        });
    }

    /// A mesh shading data over records written before.
    void shading(const void* key, const void* owner, const void* defaultRecord,
                 const std::vector<std::pair<int, const void*>>& records = {})
    {
        packet("qolm.ak.dmd.meshShadingData", key, [&] {
            sub([&] {
                sub([&] { base(key, owner); });
                sub([&] { ref(defaultRecord); });
            });
            sub([&] {
                c.writeInt(records.size());
                for (const auto& [part, record] : records) {
                    c.writeInt(part);
                    ref(record);
                }
            });
        });
    }

    /// The material attributes' first sub-packet.
    void material(const void* key, const void* owner, const char* name)
    {
        sub([&] {
            sub([&] { base(key, owner); });
            sub([&] { vxString::writeIString(c, vxString::IString(name, vxString::UTF8)); });
        });
    }

    void blinn(const void* key, const void* owner, const void* texture = nullptr, const void* reflection = nullptr,
               const vxUtil::Color& color = {0.25f, 0.5f, 0.75f, 1.0f})
    {
        packet("qolm.ak.dmd.blinnMaterial", key, [&] {
            material(key, owner, "blinn");
            sub([&] {
                sub([&] {
                    vxUtil::writeColor(c, color);
                    vxLinear::writePoint2(c, vxLinear::Point2(0.75, 0.5));
                    vxLinear::writePoint2(c, vxLinear::Point2(0.125, 0.25));
                    c.writeBool(false);
                });
                ref(texture);
                ref(reflection);
            });
        });
    }

    /// Layers whose objects were written before.
    void layered(const void* key, const void* owner, const Keys& layers)
    {
        packet("qolm.ak.dmd.layeredMaterial", key, [&] {
            material(key, owner, "stamps");
            sub([&] {
                sub([&] {
                    c.writeInt(layers.size());
                    for (const void* layer : layers)
                        ref(layer);
                });
            });
        });
    }

    void planar(const void* key, const void* owner, const void* image, const vxLinear::AffineMatrix& view,
                const vxLinear::Vector& scale, double rotate, double translateZ)
    {
        packet("qolm.ak.dmd.planarProjMaterial", key, [&] {
            material(key, owner, "projection");
            sub([&] {
                ref(image);
                vxLinear::writeAffineMatrix(c, view);
                vxLinear::writeVector(c, scale);
                c.writeDouble(rotate);
                c.writeDouble(translateZ);
            });
        });
    }

    /// An image attribute; embedded with the pixels' packets when `pixels`
    /// is given.
    void image(const void* key, const void* owner, const vxImage::Image* pixels, const vxOS::Uuid& uuid,
               const char* name)
    {
        packet("qolm.ak.dmd.image", key, [&] {
            sub([&] { base(key, owner); });
            sub([&] {
                c.writeBool(pixels != nullptr);
                if (pixels) {
                    vxImage::packetFile::writeImage(c, pixels);
                    ref(pixels);
                }
                vxOS::writeUuid(c, uuid);
                vxString::writeIString(c, vxString::IString(name, vxString::UTF8));
            });
        });
    }

    /// The keys of a mesh object.
    struct MeshNames {
        char object, mesh, transform, box, shading, record;
    };

    /// A mesh object of `document` over meshes written before, whose
    /// default record has `base` and `stamps`.
    void meshObject(const MeshNames& k, const void* document, const Keys& meshes, const bool* visible = nullptr,
                    const void* base = nullptr, const void* stamps = nullptr)
    {
        mesh(&k.mesh, &k.object, meshes, visible);
        transform(&k.transform, &k.object);
        box(&k.box, &k.object);
        record(&k.record, &k.shading, base, stamps);
        shading(&k.shading, &k.object, &k.record);
        object(&k.object, "qolm.ak.dmd.meshClass", {&k.mesh, &k.transform, &k.box, &k.shading}, document);
    }

    void document(const void* key, const Keys& objects, const void* camera, const void* history,
                  const void* stamps = nullptr, const void* activeMaterial = nullptr)
    {
        packet("qolm.ak.dmd.document", key, [&] {
            sub([&] {
                sub([&] {
                    c.writeInt(objects.size());
                    for (const void* object : objects)
                        ref(object);
                });
                sub([&] {
                    c.writeDouble(1e-6);
                    c.writeDouble(0.5);
                });
                ref(camera);
                ref(history);
                ref(stamps);
                ref(activeMaterial);
            });
        });
    }

    /// The keys of a document of a camera object and a history object.
    struct Names {
        char document, cameraObject, camera, historyObject, history;
    };

    /// A sound document of a camera object, a history object over `manager`
    /// with `rows`, and the objects `more` lists after them.
    void soundDocument(const Names& n, const akHST::Manager* manager, const HistoryRows& rows = {},
                       const Keys& more = {}, const void* stamps = nullptr, const void* activeMaterial = nullptr)
    {
        camera(&n.camera, &n.cameraObject);
        object(&n.cameraObject, "qolm.ak.dmd.cameraClass", {&n.camera}, &n.document);
        this->manager(manager);
        history(&n.history, &n.historyObject, manager, rows);
        object(&n.historyObject, "qolm.ak.dmd.historyClass", {&n.history}, &n.document);
        Keys objects{&n.cameraObject, &n.historyObject};
        objects.insert(objects.end(), more.begin(), more.end());
        document(&n.document, objects, &n.cameraObject, &n.historyObject, stamps, activeMaterial);
    }

    /// The keys of materialDocument's things.
    struct MaterialNames {
        Names n;
        char imageObject, image, blinnObject, blinn, planarObject, planar, stampsObject, stamps;
        MeshNames mesh;
    };

    /// A sound document as the system writes one: an image object over
    /// `pixels` (identity 7), a Blinn material textured and reflected by it,
    /// a planar projection of it, stamps layering the projection, and a mesh
    /// object over `mesh` whose default record lays the Blinn material under
    /// the stamps; the Blinn material is active.
    void materialDocument(const MaterialNames& k, const akHST::Manager* manager, const vxImage::Image* pixels,
                          const vxGeom::CompactMesh* mesh)
    {
        const unsigned int seven[] = {7, 0, 0, 0};
        image(&k.image, &k.imageObject, pixels, vxOS::Uuid(seven), "picture");
        object(&k.imageObject, "qolm.ak.dmd.imageClass", {&k.image}, &k.n.document);
        blinn(&k.blinn, &k.blinnObject, &k.image, &k.image);
        object(&k.blinnObject, "qolm.ak.dmd.blinnMaterialClass", {&k.blinn}, &k.n.document);
        vxLinear::AffineMatrix view;
        view.translate(1, 2, 3);
        planar(&k.planar, &k.planarObject, &k.image, view, vxLinear::Vector(2, 3, 1), 0.5, 0.25);
        object(&k.planarObject, "qolm.ak.dmd.planarProjMaterialClass", {&k.planar}, &k.n.document);
        layered(&k.stamps, &k.stampsObject, {&k.planar});
        object(&k.stampsObject, "qolm.ak.dmd.layeredMaterialClass", {&k.stamps}, &k.n.document);
        vxGeom::packetFile::writeMesh(c, mesh, 1.0, true);
        meshObject(k.mesh, &k.n.document, {mesh}, nullptr, &k.blinn, &k.stamps);
        soundDocument(k.n, manager, {},
                      {&k.imageObject, &k.blinnObject, &k.planarObject, &k.stampsObject, &k.mesh.object}, &k.stamps,
                      &k.blinn);
    }

    akPF::WriteInterface& wi;
    ioWriteContext& c;
};

}  // namespace akDMDTest
