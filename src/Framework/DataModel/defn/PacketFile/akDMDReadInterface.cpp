/*
 * Keeps track of what a project file's packets produce and joins it into documents once each
 * document has been read. beginRead opens an entry for a thing, its packet fills in links and
 * deferred references, and onObjectRead closes the entry under the address that references resolve
 * to. Adopting marks an entry as owned by another thing; what is not adopted is destroyed with
 * this interface. When a document closes, finishDocument first checks its links and references and
 * only then stores pointers, so a document is either joined completely or emptied. Failures go
 * into the context's status, which readers test through readOK.
 */
#include "Framework/DataModel/defn/PacketFile/akDMDReadInterface.h"

#include "Components/Base/PacketFile/ioPacketFileError.h"
#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioSubPacketScope.h"
#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Framework/DataModel/defn/Attributes/Materials/akDMDMaterialData.h"
#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/DataModel/defn/Attributes/akDMDHistory.h"
#include "Framework/DataModel/defn/Attributes/akDMDShadingData.h"
#include "Framework/DataModel/defn/akDMDAttribute.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/History/akHSTManager.h"
#include "Framework/PacketFile/akPFPacketRegistry.h"
#include "Framework/PacketFile/akPFReadInterface.h"

#include <cassert>
#include <cstdarg>
#include <cstdio>
#include <unordered_set>

namespace akDMD {

namespace {

// Indices into an entry's links. kOwner and kDocument can share slot 0 because an entry stands for
// either an attribute or an object, not both.
enum Link { kOwner = 0, kNext = 1, kPrevious = 2, kDocument = 0 };

}  // namespace

// Has to be made while the registry is at hand, because entries are closed by its object-read
// signal.
ReadInterface::ReadInterface(akPF::ReadInterface& ri, vxGeom::packetFile::ReadInterface& geometry,
                             vxImage::packetFile::ReadInterface& images, akTXN::Manager& manager)
    : akPF::BaseReadInterface(ri), mGeometry(geometry), mImages(images), mManager(manager)
{
    assert(ri.registry() && "made while the file's types are registered");
    ri.registry()->objectReadSignal().addCallback(
        new vxRTB::Function2ArgsMember<vx::TypeInfo, void*, ReadInterface>(this, &ReadInterface::onObjectRead),
        signalClient());
}

// Frees what nobody took over. Adopted things are left to their adopters, and the last document to
// the reader that announced it. For a document that failed its checks, empty() has cleared the
// adopted marks of its objects, so the second loop frees them here while the emptied document goes
// to the reader.
ReadInterface::~ReadInterface()
{
    // Earlier documents first: they destroy the objects they adopted.
    for (Entry& entry : mEntries)
        if (entry.document && &entry != mLastDocument)
            entry.document->destroy();
    for (Entry& entry : mEntries)
        if (entry.object && !entry.adopted)
            entry.object->txnDestroy();
    for (Entry& entry : mEntries)
        if (entry.attribute && !entry.adopted)
            entry.attribute->txnDestroy();
    for (Entry& entry : mEntries)
        if (entry.data && !entry.adopted)
            entry.data->txnDestroy();
    for (Entry& entry : mEntries)
        if (entry.manager && !entry.adopted)
            entry.manager->txnDestroy();
}

ReadInterface* ReadInterface::find(const akPF::ReadInterface& ri)
{
    return ri.findModuleInterface<ReadInterface>();
}

// For readers that cannot go on without this interface: a missing one puts the context in error,
// and the caller only has to return on null.
ReadInterface* ReadInterface::require(akPF::ReadInterface& ri)
{
    ReadInterface* dri = find(ri);
    if (!dri)
        ri.getContext().setError(ioContextError);
    return dri;
}

// Prefers the manager this interface was made with and falls back to the read's own for a file
// read without the document model's interface. In that case the read must have a manager.
akTXN::Manager& ReadInterface::managerFor(const akPF::ReadInterface& ri)
{
    if (ReadInterface* dri = find(ri))
        return dri->txnManager();
    assert(ri.txnMgr() && "a file read without a transaction manager");
    return *ri.txnMgr();
}

bool ReadInterface::readOK() const
{
    return getContext().getStatus() == ioContextOk;
}

// A negative count such as -1 fails the read and comes back as 0, so a loop over it does not run.
// There is no upper limit here; loops also test readOK so that a count beyond the data stops at
// the first failed read.
int ReadInterface::readCount()
{
    const int count = getContext().readInt();
    if (count >= 0)
        return count;
    fail("a negative count (%d)", count);
    return 0;
}

void ReadInterface::fail(const char* format, ...)
{
    // Only the first failure is the file's; what follows is its echo.
    if (readOK()) {
        // Longer messages are cut to 511 characters and the terminator.
        char text[512];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        // The finished text is passed as an argument, not as the format, because it can hold names
        // from the file that contain percent signs.
        ioPacketFileError("akDMD: %s\n", text);
    }
    getContext().setError(ioContextBadInput);
}

// Opens the entry that the following link and reference reads belong to. Only one can be open at a
// time, since nested packets stand before their holder's. Pointers to entries are kept in the maps
// and in deferred references, so the container must not move its elements as it grows.
ReadInterface::Entry& ReadInterface::begin(const void* thing)
{
    mEntries.emplace_back();
    mReading = &mEntries.back();
    mByThing[thing] = mReading;
    return *mReading;
}

// The overloads differ in the one pointer they set, and that pointer later tells the entry's kind.
// The conversion to void* keeps the address of the Attribute part, which can differ from the
// address announced for the whole object; hence the two maps, mByThing and mByAddress.
void ReadInterface::beginRead(Attribute* attribute)
{
    begin(attribute).attribute = attribute;
}

void ReadInterface::beginRead(Object* object)
{
    begin(object).object = object;
}

void ReadInterface::beginRead(Document* document)
{
    begin(document).document = document;
}

void ReadInterface::beginRead(MaterialData* data)
{
    begin(data).data = data;
}

void ReadInterface::onObjectRead(vx::TypeInfo type, void* object)
{
    // Relation managers have no beginRead here, so their entry is made when they are announced. An
    // entry that is open stays open.
    if (type == vx::TypeInfo(typeid(akHST::Manager))) {
        Entry& entry = mEntries.emplace_back();
        entry.manager = static_cast<akHST::Manager*>(object);
        entry.address = object;
        entry.sound = readOK();
        mByAddress[object] = &entry;
        return;
    }
    // Another module's type: none of ours is being read.
    if (!mReading)
        return;
    Entry& entry = *mReading;
    // Cleared so that a later announcement of another module's type does not close this entry
    // again.
    mReading = nullptr;
    entry.address = object;
    // Remembers whether the context was still without error when the packet ended; the adopt and
    // find methods refuse an entry that is not sound.
    entry.sound = readOK();
    mByAddress[object] = &entry;
    if (entry.document) {
        // Set before the checks, so that a document which fails them is still left to the reader.
        mLastDocument = &entry;
        finishDocument(entry);
    }
}

// Looks up by the address a file reference yields. A null or unknown address gives null, and a hit
// can be of any kind, so callers must test the pointer they want before using it.
ReadInterface::Entry* ReadInterface::named(const void* address) const
{
    auto found = address ? mByAddress.find(address) : mByAddress.end();
    return found == mByAddress.end() ? nullptr : found->second;
}

// Looks up by the typed pointer given to beginRead. Relation managers are not found this way.
ReadInterface::Entry* ReadInterface::entryOf(const void* thing) const
{
    auto found = thing ? mByThing.find(thing) : mByThing.end();
    return found == mByThing.end() ? nullptr : found->second;
}

// Reads owner, next and previous in that order into the open attribute's entry. They may name
// packets that come later, so only addresses are kept here; linksHold checks them and linkRings
// turns them into pointers.
void ReadInterface::readAttributeLinks()
{
    ioReadContext& context = getContext();
    if (!mReading || !mReading->attribute) {
        context.setError(ioContextError);
        return;
    }
    for (int link : {kOwner, kNext, kPrevious})
        context.readReferenceUsage(&mReading->links[link], 0);
}

// The document is read after its objects, so its address is only kept, for linksHold to compare.
void ReadInterface::readObjectLink()
{
    ioReadContext& context = getContext();
    if (!mReading || !mReading->object) {
        context.setError(ioContextError);
        return;
    }
    context.readReferenceUsage(&mReading->links[kDocument], 0);
}

// Resolves a reference at once and passes ownership to the calling object. Null is returned
// without failure for a null reference. If a list names A twice, the first call sets the mark and
// the second fails, so no attribute gets two owners.
Attribute* ReadInterface::adoptAttribute(void* reference)
{
    if (!reference)
        return nullptr;
    Entry* entry = named(reference);
    if (!entry || !entry->attribute || !entry->sound) {
        fail("an object's attribute list names something that is not an attribute read from the file");
        return nullptr;
    }
    if (entry->adopted) {
        fail("two objects list the same attribute");
        return nullptr;
    }
    entry->adopted = true;
    return entry->attribute;
}

// Works as adoptAttribute does, for a document's list. The mark keeps the destructor from freeing
// the object, and empty() takes it back if the document fails.
Object* ReadInterface::adoptObject(void* reference)
{
    if (!reference)
        return nullptr;
    Entry* entry = named(reference);
    if (!entry || !entry->object || !entry->sound) {
        fail("a document's object list names something that is not an object read from the file");
        return nullptr;
    }
    if (entry->adopted) {
        fail("an object is listed twice, or by two documents");
        return nullptr;
    }
    entry->adopted = true;
    return entry->object;
}

// Unlike the other adopt methods this one fails on a null reference too: named() returns null for
// it, and a history must have its manager.
akHST::Manager* ReadInterface::adoptManager(void* reference)
{
    Entry* entry = named(reference);
    if (!entry || !entry->manager || !entry->sound) {
        fail("a history names no relation manager read from the file");
        return nullptr;
    }
    if (entry->adopted) {
        fail("two histories name the same relation manager");
        return nullptr;
    }
    entry->adopted = true;
    return entry->manager;
}

// Gives the object without changing who owns it. Whether it belongs to the right document is not
// tested here but in linksHold.
Object* ReadInterface::findObject(void* reference)
{
    if (!reference)
        return nullptr;
    Entry* entry = named(reference);
    if (!entry || !entry->object || !entry->sound) {
        fail("a reference to an object names something that is not an object read from the file");
        return nullptr;
    }
    return entry->object;
}

// Notes the open entry as the source, by which referencesHold later picks out one document's
// references. With no entry open the context is put in error, but a usable record is still
// returned, so callers need not test for null.
ReadInterface::Deferred& ReadInterface::defer(const char* diagnostic)
{
    if (!mReading)
        getContext().setError(ioContextError);
    Deferred& deferred = mDeferred.emplace_back();
    deferred.from = mReading;
    deferred.diagnostic = diagnostic;
    return deferred;
}

// The callback runs up to twice: with false to test whether the attribute fits, then with true to
// store it once the whole document has passed. The address slot lies inside the deferred record,
// which must therefore stay in place.
void ReadInterface::readLater(const char* diagnostic, TakeAttribute take)
{
    Deferred& deferred = defer(diagnostic);
    deferred.take = std::move(take);
    getContext().readReferenceUsage(&deferred.address, 0);
}

// The slot itself is written in finishDocument, so the holder must not move before its document is
// finished.
void ReadInterface::readRecordLater(MaterialData*& slot)
{
    Deferred& deferred = defer("a shading data's default record is not a material record of its own");
    deferred.record = &slot;
    getContext().readReferenceUsage(&deferred.address, 0);
}

void ReadInterface::readRecordOwnerLater(ShadingData*& slot)
{
    readAttributeLater(slot, "a material record names another owner than the shading data holding it");
    // Marks the record that readAttributeLater has just added, so nothing else may be deferred
    // between the two lines. With the mark set, a null reference fails as well.
    mDeferred.back().namesHolder = true;
}

// For readers that need the attribute at once, so its packet must already have been read. The kind
// of attribute is not tested: the deferred callback accepts any, and only membership in the
// document is checked later.
Attribute* ReadInterface::attributeNow(const char* diagnostic)
{
    void* reference = getContext().readReferenceUsage();
    if (!reference)
        return nullptr;
    Entry* entry = named(reference);
    if (!entry || !entry->attribute || !entry->sound) {
        fail("%s", diagnostic);
        return nullptr;
    }
    // Whether it is one of the document's is known only at the end.
    Deferred& deferred = defer(diagnostic);
    deferred.address = reference;
    deferred.take = [](Attribute*, bool) { return true; };
    return entry->attribute;
}

// Also notes the attribute being read as the adopter. referencesHold uses it to find the records
// of a document and to compare each with the owner it names.
MaterialData* ReadInterface::adoptRecord(void* reference)
{
    if (!reference)
        return nullptr;
    Entry* entry = named(reference);
    if (!entry || !entry->data || !entry->sound) {
        fail("a shading data names something that is not a material record read from the file");
        return nullptr;
    }
    if (entry->adopted) {
        fail("two shading data attributes hold the same material record");
        return nullptr;
    }
    entry->adopted = true;
    entry->adopter = mReading;
    return entry->data;
}

// Takes back adoptRecord, so that the record can be adopted again or is freed by the destructor. A
// record that was not read from this file has no entry and is left alone.
void ReadInterface::releaseRecord(MaterialData* data)
{
    if (Entry* entry = entryOf(data)) {
        entry->adopted = false;
        entry->adopter = nullptr;
    }
}

// The referenced object must already have been read, because its primary attribute reads the rest
// of the sub-packet. A null reference gives a default sub-object. The object named by the result
// is noted in the open entry, for linksHold to test that it lies in the same document.
SubObject ReadInterface::readSubObject()
{
    ioReadContext& context = getContext();
    SubObject subObject;
    {
        ioSubPacketScope sub(context);
        if (Object* object = findObject(context.readReferenceUsage())) {
            subObject = object->getPrimaryAttribute()->readSubObject(ri());
            if (subObject.mObject && mReading)
                mReading->subObjectObjects.push_back(subObject.mObject);
        }
    }
    return subObject;
}

void ReadInterface::finishDocument(Entry& entry)
{
    Document& document = *entry.document;
    std::vector<Resolved> resolved;
    // The tests run in this order because referencesHold relies on the owners and lists linksHold
    // has checked. Nothing has been linked or stored yet when one of them fails.
    if (!entry.sound || !linksHold(entry) || !referencesHold(entry, resolved)) {
        empty(document);
        return;
    }
    linkRings(document);
    // A null reference has no entry and leaves its slot as it was.
    for (const Resolved& r : resolved) {
        if (!r.named)
            continue;
        if (r.deferred->record) {
            *r.deferred->record = r.named->data;
            // Marked only now, after all checks, so that in a document that fails the record is
            // still freed by the destructor.
            r.named->adopted = true;
        } else {
            r.deferred->take(r.named->attribute, true);
        }
    }
}

// Checks that what the document lists and what its parts name agree in both directions. A document
// without a camera object, or with one object serving as both camera and history, fails.
bool ReadInterface::linksHold(Entry& documentEntry)
{
    Document& document = *documentEntry.document;
    const auto listed = [&document](const Object* object) {
        return object && document.mObjects.find(const_cast<Object*>(object)) != document.mObjects.end();
    };
    if (!listed(document.mCameraObject) || !document.mCameraObject->findAttribute<Camera>()) {
        fail("a document's camera object is not one of its objects holding a camera");
        return false;
    }
    if (!listed(document.mHistoryObject) || document.mHistoryObject == document.mCameraObject ||
        !document.mHistoryObject->findAttribute<History>()) {
        fail("a document's history object is not another of its objects holding a history");
        return false;
    }

    // Collected from all objects first, because an attribute's ring can run through several of
    // them.
    std::unordered_set<const Attribute*> attributes;
    for (Object* object : document.mObjects)
        for (Attribute* attribute : object->getAttributes())
            attributes.insert(attribute);
    const auto ringMember = [&](void* address) -> Entry* {
        Entry* member = named(address);
        return member && member->attribute && attributes.count(member->attribute) ? member : nullptr;
    };

    for (Object* object : document.mObjects) {
        Entry& objectEntry = *entryOf(object);
        if (objectEntry.links[kDocument] != documentEntry.address) {
            fail("an object of a document names another document as its own");
            return false;
        }
        for (Attribute* attribute : object->getAttributes()) {
            Entry& entry = *entryOf(attribute);
            if (entry.links[kOwner] != objectEntry.address) {
                fail("an attribute names another object than the one listing it as its owner");
                return false;
            }
            Entry* next = ringMember(entry.links[kNext]);
            Entry* previous = ringMember(entry.links[kPrevious]);
            // Each neighbour must point back. If A's next is B, B's previous must be A; an
            // attribute alone is its own next and previous. As this holds for every attribute of
            // the document, following next from any of them leads back to it.
            if (!next || !previous || next->links[kPrevious] != entry.address ||
                previous->links[kNext] != entry.address) {
                fail("attribute instance links do not form rings within their document");
                return false;
            }
            // Document::readPF has already set the document of the objects it lists, so an
            // unlisted object or one of another document is caught here.
            for (Object* part : entry.subObjectObjects) {
                Entry* partEntry = entryOf(part);
                if (!partEntry || !partEntry->object || partEntry->object->getDocument() != &document) {
                    fail("a sub-object names an object outside its document");
                    return false;
                }
            }
        }
    }
    return true;
}

// Tests the deferred references made by this document's parts and pairs each with the entry it
// names. References from other documents in the same file are passed over, since their source is
// not among the members. On failure the partly filled result must not be used.
bool ReadInterface::referencesHold(Entry& documentEntry, std::vector<Resolved>& resolved)
{
    Document& document = *documentEntry.document;
    std::unordered_set<const Entry*> members{&documentEntry};
    for (Object* object : document.mObjects)
        for (Attribute* attribute : object->getAttributes())
            members.insert(entryOf(attribute));
    // The document's records, each with the attribute holding it.
    std::unordered_map<const Entry*, const Entry*> holders;
    for (const Entry& entry : mEntries)
        if (entry.data && entry.adopted && members.count(entry.adopter))
            holders[&entry] = entry.adopter;

    // Owners are set when an object adopts its attributes, so an attribute that no object lists
    // has none and fails.
    const auto ofDocument = [&document](const Entry& named) {
        const Object* owner = named.attribute->owner();
        return owner && owner->getDocument() == &document;
    };
    // The records' own references last: only then are all of them known.
    for (bool ofRecords : {false, true})
        for (Deferred& deferred : mDeferred) {
            if (ofRecords ? !holders.count(deferred.from) : !members.count(deferred.from))
                continue;
            Entry* named = this->named(deferred.address);
            bool fits;
            if (deferred.record) {
                // A default record must be free. If attributes A and B both name record R, A's
                // reference enters R in holders with A, and B's then fails. In the second pass R's
                // own owner reference must name A.
                fits = !deferred.address ||
                       (named && named->data && named->sound && !named->adopted && !holders.count(named));
                if (fits && named)
                    holders[named] = deferred.from;
            } else if (deferred.address || deferred.namesHolder) {
                // The false makes this a test only; nothing is stored yet. An owner reference must
                // also name the very attribute that holds the record.
                fits = named && named->attribute && named->sound && deferred.take(named->attribute, false) &&
                       ofDocument(*named) && (!deferred.namesHolder || named == holders[deferred.from]);
            } else {
                fits = true;
            }
            if (!fits) {
                fail("%s", deferred.diagnostic);
                return false;
            }
            resolved.push_back({&deferred, named});
        }
    return true;
}

// May run only after linksHold has returned true: the lookups are used without a null test,
// because that check found every neighbour.
void ReadInterface::linkRings(Document& document)
{
    for (Object* object : document.mObjects)
        for (Attribute* attribute : object->getAttributes()) {
            Entry& entry = *entryOf(attribute);
            attribute->mNext = named(entry.links[kNext])->attribute;
            attribute->mPrevious = named(entry.links[kPrevious])->attribute;
        }
}

// Hands the objects back to this interface, whose destructor then frees them. The list must be
// cleared and the objects detached, or the document, which the reader destroys on its own, would
// still reach them.
void ReadInterface::empty(Document& document)
{
    for (Object* object : document.mObjects) {
        entryOf(object)->adopted = false;
        object->setDocument(nullptr);
    }
    document.mObjects.clear();
    document.mCameraObject = nullptr;
    document.mHistoryObject = nullptr;
}

}  // namespace akDMD
