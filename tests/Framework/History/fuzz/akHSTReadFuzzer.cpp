// libFuzzer entry over the history's reading: any bytes, read as a packet
// file in whichever encoding its text header names, with the history's
// managers and relations registered as a project read registers them, must
// end in a status, never a crash, a leak, a hang or an outsized allocation.
//
// Input: the packet file, from its text header on (no project header and no
// filters). The test build replays tests/data/History/corpus.

#include "Components/Base/PacketFile/ioContextAlloc.h"
#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioSimplePacketRegistry.h"
#include "Framework/PacketFile/akPFReadInterface.h"
#include "akHSTFuzzSession.h"

#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    akHSTFuzz::Session session(data, size);
    ioSimplePacketRegistry registry(true);
    std::unique_ptr<ioReadContext> context(ioReadContextAlloc(session.in(), &registry));
    if (context) {
        akPF::ReadInterface ri(*context);
        ri.setTxnMgr(session.txn());
        registry.registrationSignal().addCallback(
            new vxRTB::FunctionArgMember<ioSimplePacketRegistry&, akPF::ReadInterface>(
                &ri, &akPF::ReadInterface::registerAllTypes),
            ri.signalClient());
        context->readFile(ri);
        if (akPF::PacketRegistry* classes = ri.registry())
            classes->prepare();
    }
    return 0;
}
