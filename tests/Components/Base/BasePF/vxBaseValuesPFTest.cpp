// Packet values of vxOS::Uuid, vxUtil::Color and the strings.

#include "Components/Base/BasePF/vxOSUuidPF.h"
#include "Components/Base/BasePF/vxStringPF.h"
#include "Components/Base/BasePF/vxUtilColorPF.h"
#include "Components/Base/OS/vxOSUuid.h"
#include "Components/Base/String/vxStringCString.h"
#include "Components/Base/String/vxStringIString.h"
#include "Components/Base/Utility/vxUtilColor.h"
#include "ioBasePFTestSupport.h"

#include <gtest/gtest.h>

using namespace ioTest;

// One marker byte, four length bytes and four floats of four bytes make 21. The length 0x14 is 20,
// as it counts its own four bytes with the 16 of the floats.
TEST(vxUtilColorPF, ColorIs21BytesAndRoundTrips)
{
    const vxUtil::Color color{1, 0.5f, 0, 1};
    EXPECT_EQ(binaryBytesOf([&](ioWriteContext& w) { vxUtil::writeColor(w, color); }),
              hexBytes("2e 14 00 00 00 00 00 80 3f 00 00 00 3f 00 00 00 00 00 00 80 3f"));
    for (const Encoding& encoding : kEncodings) {
        vxUtil::Color back;
        roundTrip(
            encoding, [&](ioWriteContext& w) { vxUtil::writeColor(w, color); },
            [&](ioReadContext& r) { vxUtil::readColor(r, back); });
        // Exact comparison is right here: 0, 0.5 and 1 have exact float forms.
        EXPECT_TRUE(back.red == 1 && back.green == 0.5f && back.blue == 0 && back.alpha == 1);
    }
}

TEST(vxOSUuidPF, UuidRoundTripsAndAHeldOneIsKept)
{
    // Two of the words have their top bit set, so an encoding that treated them as signed numbers
    // would show.
    const unsigned int words[4] = {0xdeadbeef, 1, 0x80000000, 42};
    const unsigned int held[4] = {5, 6, 7, 8};
    for (const Encoding& encoding : kEncodings) {
        vxOS::Uuid fresh, kept(held);
        roundTrip(
            encoding,
            [&](ioWriteContext& w) {
                // Written twice because the reader takes two: one into an empty Uuid and one into
                // a Uuid that already holds a value.
                vxOS::writeUuid(w, vxOS::Uuid(words));
                vxOS::writeUuid(w, vxOS::Uuid(words));
            },
            [&](ioReadContext& r) {
                vxOS::readUuid(r, fresh);
                // The held value wins, yet the stored one must still be consumed, or the int 77
                // that follows would be read out of step.
                vxOS::readUuid(r, kept);
            });
        EXPECT_EQ(fresh.compare(vxOS::Uuid(words)), 0);
        EXPECT_EQ(kept.compare(vxOS::Uuid(held)), 0);
    }
}

TEST(vxStringPF, StringsRoundTrip)
{
    // Characters outside ASCII together with brackets check that the text encodings bring back
    // both wide characters and punctuation.
    const vxString::IString wide(L"caf\u00e9 \u65e5\u672c <[x]>");
    for (const Encoding& encoding : kEncodings) {
        // `empty` starts with text so that reading an empty string has to overwrite it; a read
        // that did nothing would leave "not yet".
        vxString::CString empty("not yet"), plain;
        vxString::IString back;
        roundTrip(
            encoding,
            [&](ioWriteContext& w) {
                vxString::writeCString(w, vxString::CString());
                vxString::writeCString(w, vxString::CString("a \"quoted\" {text}"));
                vxString::writeIString(w, wide);
            },
            [&](ioReadContext& r) {
                vxString::readCString(r, empty);
                vxString::readCString(r, plain);
                vxString::readIString(r, back);
            });
        EXPECT_EQ(empty, "");
        EXPECT_EQ(plain, "a \"quoted\" {text}");
        EXPECT_EQ(back, wide);
    }
}
