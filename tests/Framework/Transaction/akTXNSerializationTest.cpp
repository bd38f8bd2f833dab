/*
 * Checks how transacted data becomes bytes and records and is put back from them. Single values go
 * through the IO templates and are compared by byte count and by what is read back. Whole objects
 * are serialized, cleared and restored by calling those steps directly on a separate MgrData, with
 * the manager's recording switched off. Other tests run real transactions to see that snapshots
 * keep shared values alive, that a failing snapshot leaves the object unchanged, and that held
 * sizes are counted.
 */
#include "Framework/Transaction/IO/akTXNSerialization.h"
#include "Framework/Transaction/IO/akTXNIOTypes.h"
#include "Framework/Transaction/IO/akTXNSnapshot.h"
#include "Framework/Transaction/akTXNImmutableReference.h"
#include "Framework/Transaction/akTXNManager.h"
#include "Framework/Transaction/akTXNMgrData.h"

#include "Components/Image/defn/vxImageTypedImage.h"
#include "akTXNTestObjects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

namespace txntest {
// A value whose undo size is what it says, found by argument-dependent lookup.
struct Sized {
    unsigned bytes;
};
unsigned getSize(const Sized& s)
{
    return s.bytes;
}
}  // namespace txntest

using txntest::Blob;
using txntest::Thing;

namespace {

// Writes a value and reads it back into `out`; returns the bytes written.
template <class T>
std::vector<char> roundTrip(const T& in, T& out)
{
    akTXN::Writer w;
    akTXN::IO<T>::write(w, &in);
    char* data = nullptr;
    int length = 0;
    // The buffer passes to the caller here, which is why it is copied into `bytes` and deleted
    // below.
    w.stealBuffer(data, length);
    std::vector<char> bytes(data, data + length);
    akTXN::Reader r(data, length);
    akTXN::IO<T>::read(r, &out);
    // The read must use up exactly what the write produced; a value that leaves bytes over would
    // shift whatever follows it in a snapshot.
    EXPECT_TRUE(r.atEnd());
    delete[] data;
    return bytes;
}

// Does not override onTransact, so a snapshot of it holds just what Object itself records.
class Bare : public akTXN::Object {
public:
    using Object::Object;
    void onTxnRestored() override { ++restored; }
    int restored = 0;
};

// Two levels, each with a restore function that logs around the restorer.
class Base : public akTXN::Object {
public:
    using Object::Object;
    // The base call sits between doStart and doEnd, so the levels nest: the records of the base
    // lie inside those of the derived class. Each doStart needs its doEnd, and the members are
    // restored in the order they are listed here.
    void onTransact(akTXN::Serializer& s) override
    {
        s.doStart(this, &restoreBase);
        Object::onTransact(s);
        s.member(a);
        s.doEnd(this);
    }
    static void restoreBase(void* part, akTXN::Restorer& r)
    {
        // The part arrives as a void pointer and is taken back to Object first, then down to the
        // class; a direct cast to the class would skip the pointer adjustment a base can need.
        auto* self = static_cast<Base*>(static_cast<akTXN::Object*>(part));
        self->trace += "B(";
        // Restores this level, including the levels nested in it. The text added before and after
        // therefore shows the nesting, and the number printed next is the restored one.
        r.onRestore(part);
        self->trace += std::to_string(self->a) + ")";
    }
    int a = 0;
    std::string trace;
};

class Derived : public Base {
public:
    using Base::Base;
    void onTransact(akTXN::Serializer& s) override
    {
        s.doStart(this, &restoreDerived);
        Base::onTransact(s);
        s.member(b);
        s.member(name);
        s.doEnd(this);
    }
    static void restoreDerived(void* part, akTXN::Restorer& r)
    {
        auto* self = static_cast<Derived*>(static_cast<akTXN::Object*>(part));
        self->trace += "D(";
        r.onRestore(part);
        // Converted to int so that 2 prints as "2" and not as "2.000000".
        self->trace += std::to_string(int(self->b)) + ")";
    }
    double b = 0;
    vxString::CString name;
};

}  // namespace

TEST(akTXNEncoding, EmptyStringsAndTheirBytes)
{
    vxString::CString c("x"), cEmpty;
    // A CString writes its length, so an empty one is a four-byte zero count with nothing after
    // it.
    EXPECT_EQ(roundTrip(cEmpty, c), std::vector<char>(4, 0));
    EXPECT_EQ(c.length(), 0u);

    vxString::IString i(L"x"), iEmpty;
    // An IString counts its terminating zero: an empty one is the count 1, low byte first, and
    // then the zero itself.
    EXPECT_EQ(roundTrip(iEmpty, i), (std::vector<char>{1, 0, 0, 0, 0}));
    EXPECT_EQ(i.length(), 0u);

    vxString::IString text(L"h\u00e9"), back;
    // The h takes one byte and the accented letter two in UTF-8; with the zero that makes 4 after
    // the 4-byte count.
    EXPECT_EQ(roundTrip(text, back).size(), 4u + 4u);  // count, 3 UTF-8 bytes and the zero
    EXPECT_EQ(std::wstring(back.asWChar()), L"h\u00e9");
}

TEST(akTXNEncoding, FixedSizesOfValueTypes)
{
    vxLinear::Point p(1, 2, 3), pb;
    EXPECT_EQ(roundTrip(p, pb).size(), 24u);
    EXPECT_EQ(pb.mZ, 3);
    vxLinear::AffineMatrix m, mb;
    m.m[3][2] = 7;
    // 96 bytes are twelve doubles, not the sixteen of a full 4 by 4 matrix; the element set above
    // is among those written.
    EXPECT_EQ(roundTrip(m, mb).size(), 96u);
    EXPECT_EQ(mb.m[3][2], 7);
    vxUtil::Color c{0.1f, 0.2f, 0.3f, 0.4f}, cb;
    EXPECT_EQ(roundTrip(c, cb).size(), 16u);
    EXPECT_EQ(cb.alpha, 0.4f);
    const unsigned int words[4] = {1, 2, 3, 4};
    vxOS::Uuid u(words), ub;
    EXPECT_EQ(roundTrip(u, ub).size(), 16u);
    EXPECT_EQ(ub.compare(u), 0);
    bool flag = true, fb = false;
    EXPECT_EQ(roundTrip(flag, fb).size(), 1u);
    EXPECT_TRUE(fb);
}

TEST(akTXNEncoding, NormalReadsBackValid)
{
    vxLinear::Normal invalid, back;
    ASSERT_FALSE(invalid.isValid());
    // 24 bytes hold the three components and leave no room for the validity flag, so an invalid
    // normal comes back marked valid.
    EXPECT_EQ(roundTrip(invalid, back).size(), 24u);
    EXPECT_TRUE(back.isValid());
    // The normal is given with length 2 and comes back with length 1. The 48 bytes are 24 for the
    // point and 24 for the normal.
    vxLinear::Plane plane(vxLinear::Point(1, 0, 0), vxLinear::Normal(0, 0, 2)), pb;
    EXPECT_EQ(roundTrip(plane, pb).size(), 48u);
    EXPECT_EQ(pb.mNormal.mZ, 1);
    EXPECT_TRUE(pb.mNormal.isValid());
}

TEST(akTXNEncoding, ContainersReadBackExactlyWhatWasWritten)
{
    // The target starts out longer than the source, so the read has to drop its surplus elements.
    // The size is a 4-byte count plus three 4-byte ints.
    vx::vector<int> three{1, 2, 3}, five{9, 9, 9, 9, 9};
    EXPECT_EQ(roundTrip(three, five).size(), 4u + 12u);
    EXPECT_EQ(five, three);

    vx::map<int, vx::vector<double>> m, mb;
    m.insert({2, vx::vector<double>{0.5}});
    m.insert({1, vx::vector<double>{}});
    // A stale entry that the read must remove, not merge with what it reads.
    mb.insert({7, vx::vector<double>{}});
    roundTrip(m, mb);
    ASSERT_EQ(mb.size(), 2);
    EXPECT_EQ(mb.find(2)->second[0], 0.5);
    EXPECT_EQ(mb.count(7), 0);
}

TEST(akTXNWriter, GrowsByDoublingToTheFirstFit)
{
    akTXN::Writer w;
    EXPECT_EQ(w.capacity(), 1024);
    // 3000 bytes do not fit in 1024 or 2048, so the capacity doubles twice to 4096. Adding 1096
    // fills it exactly without growth, and one more byte, 4097 in all, doubles it to 8192.
    std::vector<char> bytes(3000, 'x');
    w.writeData(bytes.data(), 3000);
    EXPECT_EQ(w.capacity(), 4096);
    w.writeData(bytes.data(), 1096);
    EXPECT_EQ(w.capacity(), 4096);
    w.writeData(bytes.data(), 1);
    EXPECT_EQ(w.capacity(), 8192);
    EXPECT_EQ(w.length(), 4097);
}

TEST(akTXNSnapshot, ObjectWithoutMembersHasTwoRecordsAndNoBytes)
{
    akTXN::Manager mgr;
    mgr.enable(false);
    akTXN::MgrData data;
    Bare bare(&mgr);
    akTXN::Serialization* s = akTXN::SerializeObject{data}(&bare);
    // The records and member data are read between lock() and unlock().
    s->lock();
    ASSERT_EQ(s->getRecords().size(), 2);
    EXPECT_EQ(s->getRecords()[0].kind, akTXN::Record::Start);
    EXPECT_EQ(s->getRecords()[1].kind, akTXN::Record::End);
    EXPECT_EQ(s->getMemberDataLength(), 0);
    s->unlock();
    EXPECT_EQ(s->getSizeInBytes(), 24);
    // The MgrData keeps a running total of its snapshots' sizes: it equals the one snapshot here
    // and returns to 0 once that is deleted.
    EXPECT_EQ(data.ss().getSizeInBytes(), 24);
    akTXN::RestoreObject{data}(&bare, s);
    EXPECT_EQ(bare.restored, 1);
    delete s;
    EXPECT_EQ(data.ss().getSizeInBytes(), 0);
}

TEST(akTXNSnapshot, NestedLevelsRestoreInnermostFirstThroughTheirFunctions)
{
    akTXN::Manager mgr;
    mgr.enable(false);
    akTXN::MgrData data;
    Derived d(&mgr);
    d.a = 1;
    d.b = 2;
    d.name.assign("kept");
    akTXN::Serialization* s = akTXN::SerializeObject{data}(&d);
    d.a = 10;
    d.b = 20;
    d.name.assign("changed");
    akTXN::RestoreObject{data}(&d, s);
    delete s;
    EXPECT_EQ(d.a, 1);
    EXPECT_EQ(d.b, 2);
    EXPECT_STREQ(d.name.asChar(), "kept");
    // Derived opens with "D(" and its restore runs Base's function, which adds "B(1)"; then b is
    // back and adds "2)". The 1 and 2, in place of 10 and 20, show that each level's members are
    // restored before its function goes on.
    EXPECT_EQ(d.trace, "D(B(1)2)");
}

TEST(akTXNSnapshot, ClearingReleasesReferencesAndKeepsNumbers)
{
    akTXN::Manager mgr;
    mgr.enable(false);
    akTXN::MgrData data;
    Thing t(&mgr, 1);
    t.value = 5;
    t.list.push_back(1);
    t.blob = new Blob(3);
    // Clearing empties what can hold on to other things, the list and the reference, and leaves
    // plain numbers as they are.
    akTXN::ClearObject{data}(&t);
    EXPECT_EQ(t.value, 5);
    EXPECT_TRUE(t.list.empty());
    EXPECT_FALSE(t.blob);
}

// A reference to a plain shared value recorded in a snapshot used to be a bare
// pointer: once every live holder let go, undo put back a freed object.
TEST(akTXNSnapshot, RecordedReferencesStayValidForUndo)
{
    // The counter is static and shared by all tests, so the end is compared with the count at the
    // start.
    const int liveBefore = Blob::live;
    {
        akTXN::Manager mgr;
        auto root = mgr.getCurrentState();
        mgr.startTransaction();
        Thing* t = new Thing(&mgr, 1);
        t->blob = new Blob(5);
        auto s1 = mgr.commitTransaction();

        mgr.startTransaction();
        t->transact();
        t->blob = new Blob(6);  // the only live reference to Blob 5 goes
        auto s2 = mgr.commitTransaction();

        mgr.startTransaction();
        t->txnDestroy();  // clearing drops Blob 6 too
        auto s3 = mgr.commitTransaction();

        // Walks back from the destroyed Thing: s2 has Blob 6 and s1 has Blob 5, both held by
        // nothing but snapshots until the roll puts them back.
        mgr.rollToState(s2.get());
        ASSERT_TRUE(t->blob);
        EXPECT_EQ(t->blob->value, 6);
        mgr.rollToState(s1.get());
        ASSERT_TRUE(t->blob);
        EXPECT_EQ(t->blob->value, 5);
        mgr.rollToState(s3.get());
        mgr.rollToState(root.get());
    }
    EXPECT_EQ(Blob::live, liveBefore);  // released with the snapshots
}

namespace {

// Fails at the point where a snapshot would be made, standing for memory running out.
class FailingFactory : public akTXN::SerializationFactory {
protected:
    akTXN::Serialization* onCreate(akTXN::SerializationSet&, vx::vector<akTXN::Record>&, char*, int) override
    {
        throw std::bad_alloc();
    }
};

}  // namespace

TEST(akTXNSnapshot, FactoryFailureReachesTransactAndRecordsNothing)
{
    akTXN::Manager mgr;
    mgr.startTransaction();
    Thing* t = new Thing(&mgr, 1);
    mgr.commitTransaction();
    mgr.setSerializationFactory(new FailingFactory);
    mgr.startTransaction();
    // setValue() calls transact() before it assigns, so the exception leaves it with the value
    // still 0 and with no record in the open transaction.
    EXPECT_THROW(t->setValue(2), std::bad_alloc);
    EXPECT_EQ(t->value, 0);
    EXPECT_TRUE(mgr.isTransactionOpenAndEmpty());
    mgr.abortTransaction();
    mgr.clear();  // the default factory again
    mgr.startTransaction();
    t->setValue(3);
    mgr.commitTransaction();
    // There is no fixture to delete the Thing here, and it has to go while its manager still
    // exists.
    delete t;
}

TEST(akTXNImmutable, ReplacedImageHolderCountsInTheMemoryOverhead)
{
    using Holder = akTXN::ImmutableReference<vxImage::Image>;
    vx::Reference<vxImage::ImageRGBA> image(new vxImage::ImageRGBA);
    image->resize(10, 10);
    // 10 by 10 pixels of 4 bytes make 400, plus the image object itself.
    EXPECT_EQ(akTXN::getSize(*image), 400u + sizeof(vxImage::Image));

    akTXN::Manager mgr;
    mgr.startTransaction();
    vx::Reference<Holder> held(new Holder(&mgr, vx::Reference<vxImage::Image>(image.get())));
    auto kept = mgr.commitTransaction();  // undo may want the first holder back
    const unsigned before = mgr.getMemoryOverhead();
    EXPECT_GE(held->txnGetSize(), 400u + sizeof(Holder));

    mgr.startTransaction();
    // Drops the last reference to the first holder inside a transaction, so that holder is
    // destroyed undoably and kept with its image; the overhead grows by at least the image's 400
    // bytes.
    held = new Holder(&mgr, vx::Reference<vxImage::Image>());
    mgr.commitTransaction();
    EXPECT_GE(mgr.getMemoryOverhead(), before + 400u);
    EXPECT_EQ(image->refCount(), 2);  // the old holder keeps the image for undo

    mgr.startTransaction();
    // The size is that of the object plus the 1000 that getSize() reports for the value.
    vx::Reference<akTXN::ImmutableValue<txntest::Sized>> v(akTXN::ImmutableValue<txntest::Sized>::create(mgr, {1000}));
    mgr.commitTransaction();
    EXPECT_EQ(v->txnGetSize(), sizeof(akTXN::ImmutableValue<txntest::Sized>) + 1000u);
    mgr.clear();
    // Clearing the history deleted the old holder, which leaves the local reference as the only
    // one.
    EXPECT_EQ(image->refCount(), 1);
    EXPECT_EQ(mgr.getMemoryOverhead(), 0u);
}
