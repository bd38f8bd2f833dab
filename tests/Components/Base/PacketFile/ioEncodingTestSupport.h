// Test helpers for the ASCII and tagged encodings: whole files written and
// read through one encoding's own factory.

#pragma once

#include "Components/Base/PacketFile/ioHeader.h"
#include "ioPacketFileTestSupport.h"

#include <gtest/gtest.h>

namespace ioTest {

using WriteFactory = ioWriteContext* (*)(ioBufferedStreamOutput&);
using ReadFactory = ioReadContext* (*)(ioReadMethod, ioBufferedStreamInput&);

/// A whole file written by the factory's context, its clients registering
/// `names` (the first gets id 2).
inline Written writeFileWith(WriteFactory factory, const std::vector<std::string>& names,
                             const std::function<void(ioWriteContext&)>& body)
{
    ioSimplePacketRegistry registry(false);
    registry.registrationSignal().addCallback(new NameRegistration(names));
    StringStream sink;
    ioBufferedStreamOutput out;
    out.openIOStream(&sink);
    std::unique_ptr<ioWriteContext> context(factory(out));
    context->setRegistry(&registry);
    context->startFile();
    body(*context);
    context->endFile();
    Written result{{}, context->getStatus()};
    context.reset();
    out.close();
    result.bytes = sink.bytes;
    return result;
}

/// Reads `bytes` as a whole file with the factory's context, after checking
/// that its header is valid and names `method`.
inline ioContextStatus readFileWith(const std::string& bytes, ReadFactory factory, ioReadMethod readMethod,
                                    ioWriteMethod method, ioPacketRegistry& registry)
{
    StringStream source(bytes);
    ioBufferedStreamInput in;
    in.openIOStream(&source);
    ioHeader header;
    EXPECT_TRUE(header.readHeader(in));
    EXPECT_EQ(header.writeMethod, method);
    std::unique_ptr<ioReadContext> context(factory(readMethod, in));
    context->setRegistry(&registry);
    ioClientReadContext client(*context);
    context->readFile(client);
    return context->getStatus();
}

/// The bytes after the registry's end line "@\n" up to the end packet, whose
/// encoded size is given.
inline std::string packetsBetween(const std::string& file, size_t endPacketSize)
{
    const size_t registryEnd = file.find("\n@\n", file.find("packetFile_EOF")) + 3;
    return file.substr(registryEnd, file.size() - registryEnd - endPacketSize);
}

}  // namespace ioTest
