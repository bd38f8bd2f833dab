// Reading past a packet's end, in every encoding: the value is refused with
// status 4 and reads as zero, so that a loop over a false count ends there.

#include "ioPacketFileTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

using namespace ioTest;

namespace {

const std::vector<std::string> kBoundsNames = {"ex"};

// The parameter is the encoding to write, so each test body runs once per encoding. readFile is
// not told which one it gets and has to find out from the file.
class ioPacketFileBounds : public testing::TestWithParam<ioWriteMethod> {
protected:
    // A file of one "ex" packet written by `body`, read back by `fn`.
    ioContextStatus roundTrip(const std::function<void(ioWriteContext&)>& body, ReadFn fn)
    {
        Written file = writeFile(
            kBoundsNames,
            [&](ioWriteContext& w) {
                w.startPacket("ex", nullptr);
                body(w);
                w.endPacket();
            },
            GetParam());
        // A failed write is reported here without ending the function, since a fatal ASSERT cannot
        // be used in a function that returns a value.
        EXPECT_EQ(file.status, ioContextOk);
        ReadRegistry registry;
        registry.add("ex", std::move(fn));
        Read read = readFile(file.bytes, registry);
        EXPECT_TRUE(read.haveContext);
        return read.status;
    }
};

TEST_P(ioPacketFileBounds, FalseCountEndsAtThePacketsEnd)
{
    int reads = 0;
    EXPECT_EQ(roundTrip(
                  [](ioWriteContext& w) {
                      w.writeInt(INT_MAX);
                      w.writeInt(5);
                      w.writeInt(6);
                  },
                  [&](ioReadContext& r) {
                      const int count = r.readInt();
                      // The status test is what ends this loop. Without it, a count of INT_MAX
                      // would keep asking for zeros more than two thousand million times.
                      for (int i = 0; i < count && r.getStatus() == ioContextOk; ++i) {
                          r.readInt();
                          ++reads;
                      }
                  }),
              ioContextBadInput);
    EXPECT_EQ(reads, 3);  // the two values, then the one refused
}

TEST_P(ioPacketFileBounds, EveryValuePastTheEndIsRefusedAsZero)
{
    struct Case {
        const char* name;
        std::function<bool(ioReadContext&)> readsZero;
    };
    const Case cases[] = {
        {"bool", [](ioReadContext& r) { return !r.readBool(); }},
        {"char", [](ioReadContext& r) { return r.readChar() == 0; }},
        {"unsigned short", [](ioReadContext& r) { return r.readUShort() == 0; }},
        {"int", [](ioReadContext& r) { return r.readInt() == 0; }},
        {"unsigned int", [](ioReadContext& r) { return r.readUInt() == 0; }},
        {"int64", [](ioReadContext& r) { return r.readInt64() == 0; }},
        {"float", [](ioReadContext& r) { return r.readFloat() == 0; }},
        {"double", [](ioReadContext& r) { return r.readDouble() == 0; }},
        {"string", [](ioReadContext& r) { return std::strcmp(r.readCString(), "") == 0; }},
        {"raw byte", [](ioReadContext& r) { return r.readRawByte() == 0; }},
        {"reference", [](ioReadContext& r) { return r.readReferenceUsage() == nullptr; }},
    };
    // Each reader gets a file of its own, because the status left by one refused read would hide
    // whether the next type is refused too. The 3 is read first, so the packet stands exactly at
    // its end when the type under test is asked for.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool zero = false;
        EXPECT_EQ(roundTrip([](ioWriteContext& w) { w.writeInt(3); },
                            [&](ioReadContext& r) {
                                EXPECT_EQ(r.readInt(), 3);
                                zero = c.readsZero(r);
                            }),
                  ioContextBadInput);
        EXPECT_TRUE(zero);
    }
}

TEST_P(ioPacketFileBounds, ArrayLongerThanThePacketIsRefusedAndZeroed)
{
    constexpr int kAsked = 100000;
    // The array starts out as 7.0, so a zero found later was put there by the refused read and was
    // not there before.
    std::vector<double> values(kAsked, 7.0);
    const double written[] = {1.5, 2.5};
    EXPECT_EQ(roundTrip([&](ioWriteContext& w) { w.writeDoubleArray(written, 2); },
                        [&](ioReadContext& r) { r.readDoubleArray(values.data(), kAsked); }),
              ioContextBadInput);
    // The first two elements are left out of the check because the packet does hold values for
    // them. The other 99,998 must be zero.
    EXPECT_EQ(std::count(values.begin() + 2, values.end(), 0.0), kAsked - 2);
}

TEST_P(ioPacketFileBounds, ReadingToTheLastValueIsNoError)
{
    const char* text = nullptr;
    int value = 0;
    EXPECT_EQ(roundTrip(
                  [](ioWriteContext& w) {
                      w.writeCString("last");
                      w.writeInt(-4);
                  },
                  [&](ioReadContext& r) {
                      text = r.readCString();
                      // The text is compared while the read is still running, as readCString gives
                      // a pointer and not a string that owns its characters.
                      EXPECT_STREQ(text, "last");
                      value = r.readInt();
                  }),
              ioContextOk);
    EXPECT_EQ(value, -4);
}

std::string encodingName(const testing::TestParamInfo<ioWriteMethod>& info)
{
    // The table is indexed by the value of ioWriteMethod, so its order must follow that enum and
    // not the list given to testing::Values. The names have no spaces because they become part of
    // the test names.
    static const char* const kEncodings[] = {"Ascii", "Binary", "TaggedAscii", "TaggedBinary"};
    return kEncodings[info.param];
}

// Four test bodies and four methods make 16 tests. A further encoding needs an entry here and, at
// its enum value, in kEncodings.
INSTANTIATE_TEST_SUITE_P(Encodings, ioPacketFileBounds,
                         testing::Values(ioWriteBinary, ioWriteAscii, ioWriteTaggedAscii, ioWriteTaggedBinary),
                         encodingName);

}  // namespace
