// Document-model packets written by hand, for files no document writes.
#pragma once

#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Components/Geometry/defn/packetFile/vxGeomPacketFile.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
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
                for (const auto& [k, object] : rows.keyToObject) {
                    c.writeInt(k);
                    sub([&] { ref(object); });
                }
                c.writeInt(rows.objectToKey.size());
                for (const auto& [object, k] : rows.objectToKey) {
                    sub([&] { ref(object); });
                    c.writeInt(k);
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

    void document(const void* key, const Keys& objects, const void* camera, const void* history)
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
                ref(nullptr);
                ref(nullptr);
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
                       const Keys& more = {})
    {
        camera(&n.camera, &n.cameraObject);
        object(&n.cameraObject, "qolm.ak.dmd.cameraClass", {&n.camera}, &n.document);
        this->manager(manager);
        history(&n.history, &n.historyObject, manager, rows);
        object(&n.historyObject, "qolm.ak.dmd.historyClass", {&n.history}, &n.document);
        Keys objects{&n.cameraObject, &n.historyObject};
        objects.insert(objects.end(), more.begin(), more.end());
        document(&n.document, objects, &n.cameraObject, &n.historyObject);
    }

    akPF::WriteInterface& wi;
    ioWriteContext& c;
};

}  // namespace akDMDTest
