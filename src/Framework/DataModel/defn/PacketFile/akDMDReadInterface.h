// akDMD::ReadInterface, the document model's module interface for one
// project read.
#pragma once

#include "Components/Base/Root/vxSTL/vxTypeInfo.h"
#include "Framework/DataModel/defn/akDMDSubObject.h"
#include "Framework/PacketFile/akPFBaseReadInterface.h"

#include <deque>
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
class Object;

/// A reference id of a file may name anything the file defines, so the
/// readers of the document model's types take what a reference names only
/// through this interface, which knows what each thing read from the file
/// is: an object adopts only attributes, a document only objects and a
/// history only a relation manager, each read whole from this file and not
/// adopted before. Anything else ends the read with a clear diagnostic
/// (status ioContextBadInput).
///
/// The links that point forward in a file (an attribute's owner and
/// instance ring, an object's document) are read into this interface and
/// checked when the document packet has been read: each must agree with
/// what the document adopted, and the rings must close within it. Only then
/// are the rings linked. A document that fails the check, or whose packet
/// failed, is emptied, keeping no camera or history object.
///
/// Its destruction, at the end of the read, frees what nobody adopted:
/// every object, attribute and relation manager read and not adopted, and
/// every document but the last one read, which the project reader keeps.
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

private:
    /// One thing read from the file.
    struct Entry {
        Document* document = nullptr;
        Object* object = nullptr;
        Attribute* attribute = nullptr;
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
    };

    void onObjectRead(vx::TypeInfo type, void* object);
    /// A new entry, the one being read, of the thing at `thing`.
    Entry& begin(const void* thing);
    /// The entry of what a reference of the file names, or null.
    Entry* named(const void* address) const;
    /// The entry of a thing read, by its own pointer, or null.
    Entry* entryOf(const void* thing) const;
    void finishDocument(Entry& entry);
    bool linksHold(Entry& document);
    void linkRings(Document& document);
    void empty(Document& document);

    vxGeom::packetFile::ReadInterface& mGeometry;
    vxImage::packetFile::ReadInterface& mImages;
    akTXN::Manager& mManager;
    std::deque<Entry> mEntries;  // stable: the context fills their link slots
    std::unordered_map<const void*, Entry*> mByAddress;
    std::unordered_map<const void*, Entry*> mByThing;
    Entry* mReading = nullptr;
    Entry* mLastDocument = nullptr;
};

}  // namespace akDMD
