// A service table with a transaction manager and a broadcaster, and an editor
// whose functions each test describes.
#pragma once

#include "Components/Base/PacketFile/ioBufferedStreamInput.h"
#include "Components/Base/PacketFile/ioContextAlloc.h"
#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioSimplePacketRegistry.h"
#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Components/Base/vxBaseTestSupport.h"
#include "Framework/History/akHSTEditor.h"
#include "Framework/History/akHSTManager.h"
#include "Framework/History/akHSTTxnManager.h"
#include "Framework/PacketFile/akPFPacketRegistry.h"
#include "Framework/PacketFile/akPFReadInterface.h"
#include "Framework/Support/akSupportBroadcaster.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Transaction/akTXNManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

namespace hsttest {

/// Bits over `n` positions with the listed ones set.
inline vxUtil::BitField bits(int n, std::initializer_list<int> set)
{
    vxUtil::BitField b(n);
    for (int i : set)
        b.setBit(i, true);
    return b;
}

inline vx::vector<int> keys(std::initializer_list<int> list)
{
    vx::vector<int> v;
    for (int k : list)
        v.push_back(k);
    return v;
}

/// Records what the manager asked of it.
struct EditorLog {
    int degrades = 0;
    bool canDegrade = false;
};

/// buildFunctions runs the test's builder on the function data.
class TestEditor : public akHST::EditorBase {
public:
    using Builder = std::function<void(FunctionData&, const akHST::Relation&)>;

    TestEditor(Builder builder, EditorLog* log) : mBuilder(std::move(builder)), mLog(log) {}

    void degrade(akHST::Relation*) override
    {
        if (mLog)
            ++mLog->degrades;
    }
    bool canDegrade(akHST::Relation*) override { return mLog && mLog->canDegrade; }
    void buildFunctions(const akHST::Relation& relation) override { mBuilder(data(), relation); }

private:
    Builder mBuilder;
    EditorLog* mLog;
};

class TestFactory : public akHST::EditorFactoryBase {
public:
    explicit TestFactory(TestEditor::Builder builder, EditorLog* log = nullptr) : mBuilder(builder), mLog(log) {}
    akHST::EditorBase* create() const override { return new TestEditor(mBuilder, mLog); }

private:
    TestEditor::Builder mBuilder;
    EditorLog* mLog;
};

/// A function over relation positions: reads `in` (one input group), writes `out`.
inline vx::Reference<akHST::Function> makeFunction(const char* name, int numKeys, std::initializer_list<int> in,
                                                   std::initializer_list<int> out, akHST::Function::Update update)
{
    vx::Reference<akHST::Function> f = new akHST::Function(name, std::move(update));
    f->inputBits() = bits(numKeys, in);
    f->outputBits() = bits(numKeys, out);
    f->inputs().insert(new akHST::KeyGroup(vxString::CString(name) + ".in", bits(numKeys, in)));
    f->outputs().insert(new akHST::KeyGroup(vxString::CString(name) + ".out", bits(numKeys, out)));
    return f;
}

/// The services a history manager needs, and an open transaction for the
/// test body; the manager made is destroyed at the end.
class HistoryTest : public ::testing::Test {
protected:
    HistoryTest() : handle(txn)
    {
        services.add(&handle);
        services.add(&broadcaster);
        akSupport::setCallInfoFunc([this]() -> akSupport::CallInfo& { return services; });
        txn.startTransaction();
    }

    ~HistoryTest() override
    {
        for (akHST::Manager* m : managers)
            m->txnDestroy();
        txn.commitTransaction();
        akSupport::setCallInfoFunc({});
    }

    akHST::Manager& newManager()
    {
        managers.push_back(akHST::Manager::create());
        return *managers.back();
    }

    /// A relation of type `name` over the keys, entered in the manager.
    akHST::Relation* addRelation(akHST::Manager& m, const char* name, const vx::vector<int>& relationKeys)
    {
        vx::Reference<akHST::Relation> r = new akHST::Relation(&txn, name, relationKeys);
        m.addRelation(r);
        return r.get();
    }

    /// Reads a packet file through the project file's reader, everything
    /// made on `txn`, then runs the queued preparation steps; the read's
    /// status.
    ioContextStatus readProject(const std::string& bytes)
    {
        vxTest::StringStream source(bytes);
        ioBufferedStreamInput in;
        in.openIOStream(&source);
        ioSimplePacketRegistry registry(true);
        std::unique_ptr<ioReadContext> context(ioReadContextAlloc(in, &registry));
        akPF::ReadInterface ri(*context);
        ri.setTxnMgr(txn);
        registry.registrationSignal().addCallback(
            new vxRTB::FunctionArgMember<ioSimplePacketRegistry&, akPF::ReadInterface>(
                &ri, &akPF::ReadInterface::registerAllTypes),
            ri.signalClient());
        context->readFile(ri);
        if (ri.registry())
            ri.registry()->prepare();
        return context->getStatus();
    }

    akTXN::Manager txn;
    akHST::TxnManager handle;
    akSupport::Broadcaster broadcaster;
    akSupport::CallInfo services;
    std::vector<akHST::Manager*> managers;
};

}  // namespace hsttest
