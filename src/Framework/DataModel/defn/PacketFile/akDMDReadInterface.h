// akDMD::ReadInterface, the document model's module interface for one
// project read.
#pragma once

#include "Components/Base/Root/vxSTL/vxTypeInfo.h"
#include "Framework/DataModel/defn/akDMDSubObject.h"
#include "Framework/PacketFile/akPFBaseReadInterface.h"

#include <deque>
#include <functional>
#include <unordered_map>
#include <vector>

namespace akHST {
class Manager;
}

namespace akTXN {
class Manager;
}

namespace vxGeom::packetFile {
class ReadInterface;
}

namespace vxImage::packetFile {
class ReadInterface;
}

namespace akDMD {

class Attribute;
class Document;
class MaterialData;
class Object;
class ShadingData;

/// A reference id of a file may name anything the file defines, so the
/// readers of the document model's types take what a reference names only
/// through this interface, which knows what each thing read from the file
/// is: an object adopts only attributes, a document only objects, a history
/// only a relation manager and a shading data only material records, each
/// read whole from this file and not adopted before. Anything else ends the
/// read with a clear diagnostic (status ioContextBadInput).
///
/// The links that point forward in a file (an attribute's owner and
/// instance ring, an object's document) and the references between the
/// things of a document (a material's images, a record's materials, the
/// document's stamps and active material) are read into this interface and
/// checked when the document packet has been read: each must name a thing
/// of that document of the type the field holds, and the rings must close
/// within it. Only then are the fields set and the rings linked. A document
/// that fails the check, or whose packet failed, is emptied, keeping no
/// camera or history object, stamps or active material.
///
/// Its destruction, at the end of the read, frees what nobody adopted:
/// every object, attribute, material record and relation manager read and
/// not adopted, and every document but the last one read, which the
/// project reader keeps.
class ReadInterface : public akPF::BaseReadInterface {
public:
    ReadInterface(akPF::ReadInterface& ri, vxGeom::packetFile::ReadInterface& geometry,
                  vxImage::packetFile::ReadInterface& images, akTXN::Manager& manager);
    ~ReadInterface() override;

    /// The document model's interface of a read, or null.
    static ReadInterface* find(const akPF::ReadInterface& ri);
    /// The same, failing the read when there is none: a reader of the
    /// document model's packets cannot go on without it.
    static ReadInterface* require(akPF::ReadInterface& ri);
    /// The manager things are read into: this interface's, else the file's.
    static akTXN::Manager& managerFor(const akPF::ReadInterface& ri);

    vxGeom::packetFile::ReadInterface& geometry() const { return mGeometry; }
    vxImage::packetFile::ReadInterface& images() const { return mImages; }
    akTXN::Manager& txnManager() const { return mManager; }

    /// A sub-packet: an object's reference, then what the object's primary
    /// attribute reads of the part. A null reference gives the empty
    /// sub-object.
    SubObject readSubObject();

    // For the readers of the document model's types.

    bool readOK() const;
    /// A count; a negative one fails the read and reads as 0. Loops over a
    /// count also stop at the first failure.
    int readCount();
    /// Reports bad input (printf rules): the read ends after this packet.
    void fail(const char* format, ...) __attribute__((format(printf, 2, 3)));
    /// Each reading constructor announces its thing, before its packet is read.
    void beginRead(Attribute* attribute);
    void beginRead(Object* object);
    void beginRead(Document* document);
    void beginRead(MaterialData* data);
    /// The references to the owner and the next and previous instance of the
    /// attribute being read, kept until its document is checked.
    void readAttributeLinks();
    /// The reference to the document of the object being read, likewise.
    void readObjectLink();
    /// Null for a null reference, which the list skips. Otherwise the thing
    /// read from this file that the reference names, now adopted; null, and
    /// the read failed, when it names something else or one adopted before.
    Attribute* adoptAttribute(void* reference);
    Object* adoptObject(void* reference);
    /// Null, and the read failed, for anything but a manager of this file
    /// that no history adopted.
    akHST::Manager* adoptManager(void* reference);
    /// Null for a null reference; the object read from this file; null, and
    /// the read failed, for anything else.
    Object* findObject(void* reference);

    /// A reference that may name a packet still to come. Once the document
    /// is read, `slot` becomes the attribute of type T of that document it
    /// names, or stays null for a null reference; anything else fails the
    /// read then, with `diagnostic`.
    template <class T>
    void readAttributeLater(T*& slot, const char* diagnostic)
    {
        readLater(diagnostic, [&slot](Attribute* attribute, bool store) {
            T* typed = dynamic_cast<T*>(attribute);
            if (store)
                slot = typed;
            return typed != nullptr;
        });
    }
    /// A reference read at once: null for a null reference; the attribute of
    /// type T read from this file that it names, which must turn out to be
    /// one of the document's; null, and the read failed, for anything else.
    template <class T>
    T* readAttributeNow(const char* diagnostic)
    {
        Attribute* attribute = attributeNow(diagnostic);
        T* typed = dynamic_cast<T*>(attribute);
        if (attribute && !typed)
            fail("%s", diagnostic);
        return typed;
    }
    /// A shading data's default record: set, and adopted, once the document
    /// is read, when it names a record of this file that nobody else holds.
    void readRecordLater(MaterialData*& slot);
    /// A record's owner, which must be the shading data holding the record.
    void readRecordOwnerLater(ShadingData*& slot);
    /// A per-part record, at once: null for a null reference; the record of
    /// this file it names, now adopted by the attribute being read; null,
    /// and the read failed, for anything else.
    MaterialData* adoptRecord(void* reference);
    /// A record adopted and then replaced: it is freed with the read.
    void releaseRecord(MaterialData* data);

private:
    /// One thing read from the file.
    struct Entry {
        Document* document = nullptr;
        Object* object = nullptr;
        Attribute* attribute = nullptr;
        MaterialData* data = nullptr;
        akHST::Manager* manager = nullptr;
        /// What the file's references to the thing resolve to.
        const void* address = nullptr;
        /// Its packet read without failure.
        bool sound = false;
        bool adopted = false;
        /// An attribute's owner, next and previous instance; an object's
        /// document: filled by the context as the file defines them.
        void* links[3] = {};
        /// The objects of the sub-objects an attribute read.
        std::vector<Object*> subObjectObjects;
        /// The attribute holding a record adopted at once.
        const Entry* adopter = nullptr;
    };

    /// Whether an attribute fits a field; sets the field when `store`.
    using TakeAttribute = std::function<bool(Attribute*, bool store)>;

    /// A reference of a thing's field, checked when its document is read.
    struct Deferred {
        /// The thing whose field it is.
        const Entry* from = nullptr;
        const char* diagnostic = nullptr;
        /// What the file's reference names; filled by the context when the
        /// reference is read later than its definition.
        void* address = nullptr;
        TakeAttribute take;
        /// A shading data's default record, instead of an attribute.
        MaterialData** record = nullptr;
        /// A record's owner: the shading data holding the record.
        bool namesHolder = false;
    };
    /// What a deferred reference turned out to name.
    struct Resolved {
        Deferred* deferred;
        Entry* named;
    };

    void readLater(const char* diagnostic, TakeAttribute take);
    Deferred& defer(const char* diagnostic);
    Attribute* attributeNow(const char* diagnostic);

    void onObjectRead(vx::TypeInfo type, void* object);
    /// A new entry, the one being read, of the thing at `thing`.
    Entry& begin(const void* thing);
    /// The entry of what a reference of the file names, or null.
    Entry* named(const void* address) const;
    /// The entry of a thing read, by its own pointer, or null.
    Entry* entryOf(const void* thing) const;
    void finishDocument(Entry& entry);
    bool linksHold(Entry& document);
    bool referencesHold(Entry& document, std::vector<Resolved>& resolved);
    void linkRings(Document& document);
    void empty(Document& document);

    vxGeom::packetFile::ReadInterface& mGeometry;
    vxImage::packetFile::ReadInterface& mImages;
    akTXN::Manager& mManager;
    std::deque<Entry> mEntries;      // stable: the context fills their link slots
    std::deque<Deferred> mDeferred;  // likewise
    std::unordered_map<const void*, Entry*> mByAddress;
    std::unordered_map<const void*, Entry*> mByThing;
    Entry* mReading = nullptr;
    Entry* mLastDocument = nullptr;
};

}  // namespace akDMD
