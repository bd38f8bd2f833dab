/*
 * Covers the binary stream format and the printing of objects. Numbers are written big-endian, and
 * an object starts with its class name ended by a NUL, which the reader uses to find the class.
 * Memory streams stand in for files, and a failing write hook simulates a full device.
 */
#include "zq_test_support.h"

#include <cstring>

namespace {

using ZqIo = ZqTest;

std::string ints_bytes(const int* v, int n)
{
    char* buf = nullptr;
    size_t len = 0;
    FILE* f = open_memstream(&buf, &len);
    EXPECT_EQ(zq_fwrite_ints(v, n, f), n);
    // Closing the stream flushes it and makes buf and len final; the buffer then belongs to the
    // caller and must be freed.
    fclose(f);
    std::string s(buf, len);
    free(buf);
    return s;
}

TEST_F(ZqIo, NumbersAreBigEndian)
{
    int one = 1, minus = -2;
    EXPECT_EQ(hex(ints_bytes(&one, 1)), "00000001");
    EXPECT_EQ(hex(ints_bytes(&minus, 1)), "FFFFFFFE");

    char* buf = nullptr;
    size_t len = 0;
    FILE* f = open_memstream(&buf, &len);
    double d[2] = {1.0, -0.5};
    EXPECT_EQ(zq_fwrite_doubles(d, 2, f), 2);
    fclose(f);
    EXPECT_EQ(hex(std::string(buf, len)), "3FF0000000000000BFE0000000000000");

    f = fmemopen(buf, len, "rb");
    double back[2];
    EXPECT_EQ(zq_fread_doubles(back, 2, f), 2);
    EXPECT_EQ(back[0], 1.0);
    EXPECT_EQ(back[1], -0.5);
    int more;
    // At the end of the data the count of items read is 0.
    EXPECT_EQ(zq_fread_ints(&more, 1, f), 0);
    fclose(f);
    free(buf);
}

int writes_left;
int failing_write(const void* b, int size, int count, FILE* f)
{
    // Lets a set number of calls through and then reports nothing written.
    if (writes_left-- <= 0)
        return 0;
    return (int)fwrite(b, size, count, f);
}

TEST_F(ZqIo, ShortWritesAreCounted)
{
    zq_fwrite_fn saved = zq_init_fwrite(failing_write);
    writes_left = 2;
    FILE* f = tmpfile();
    int v[4] = {1, 2, 3, 4};
    // Two calls succeed and two integers are counted, so each integer is a write of its own.
    EXPECT_EQ(zq_fwrite_ints(v, 4, f), 2);
    writes_left = 0;
    zq_ob* ob = zq_create(ZQ_OB_ID);
    EXPECT_EQ(zq_write(ob, f), -1);  // the class name could not be written
    fclose(f);
    zq_init_fwrite(saved);
    zq_delete(&ob);
}

TEST_F(ZqIo, ClassNames)
{
    // An unknown name gives NULL, with the name consumed.
    std::string bytes("ZQ_NOTHING\0Z", 12);
    FILE* f = fmemopen(bytes.data(), bytes.size(), "rb");
    EXPECT_EQ(zq_read(f), nullptr);
    EXPECT_EQ(fgetc(f), 'Z');
    fclose(f);

    EXPECT_EQ(zq_test_read(""), nullptr);
    EXPECT_EQ(zq_test_read(std::string("ZQ_POI", 6)), nullptr);  // no NUL
    EXPECT_EQ(zq_read(nullptr), nullptr);

    zq_ob* ob = zq_create(ZQ_OB_ID);
    // The plain object has no data after its name, so the stream is just the five letters and the
    // NUL.
    EXPECT_EQ(hex(zq_test_write(ob)), hex(std::string("ZQ_OB\0", 6)));
    zq_ob* back = zq_test_read(std::string("ZQ_OB\0", 6));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->id, ZQ_OB_ID);
    zq_delete(&back);
    EXPECT_EQ(zq_write(ob, nullptr), -1);
    EXPECT_EQ(zq_write(nullptr, stdout), -1);
    zq_delete(&ob);
}

TEST_F(ZqIo, NameLengthLimit)
{
    // A class named with 98 characters reads and writes; 99 fail both ways.
    static zq_class_record records[2];
    static std::string names[2] = {std::string(98, 'N'), std::string(99, 'M')};
    for (int i = 0; i < 2; ++i) {
        records[i] = *zq_get_class_record(ZQ_OB_ID);
        records[i].name = names[i].c_str();
        zq__register(zq__registry(), 50 + i, ZQ_OB_ID, &records[i]);
    }
    zq_ob ok = {50}, too_long = {51};
    std::string bytes = zq_test_write(&ok);
    // 98 characters plus the NUL.
    EXPECT_EQ(bytes.size(), 99u);
    zq_ob* back = zq_test_read(bytes);
    ASSERT_NE(back, nullptr);
    zq_delete(&back);
    EXPECT_EQ(zq_test_write(&too_long), "");
    EXPECT_EQ(zq_test_read(names[1] + std::string(1, '\0')), nullptr);
    // Clears both slots so that later tests do not find the made-up classes.
    zq__registry()[50] = zq__registry()[51] = nullptr;
}

TEST_F(ZqIo, PrintLevelZeroPrintsClassLine)
{
    PrintCapture capture;
    zq_ob* ob = zq_create(ZQ_OB_ID);
    EXPECT_EQ(zq_print(ob, 0), 0);
    EXPECT_EQ(PrintCapture::text(), "CLASS: ZQ_OB\n");
    // Id 0 belongs to no printable class, so printing fails just as it does for null.
    zq_ob blank = {0};
    EXPECT_EQ(zq_print(&blank, 1), -1);
    EXPECT_EQ(zq_print(nullptr, 1), -1);
    zq_delete(&ob);
}

TEST_F(ZqIo, DoubleArraysGrowWithTheStream)
{
    std::string bytes(8 * 5000, '\0');
    FILE* f = fmemopen(bytes.data(), bytes.size(), "rb");
    double* a = zq_fread_dbl_array(f, 5000);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a[4999], 0.0);
    zq_dal_dbl(&a, 5000);
    fclose(f);
    // A count far beyond the stream fails at its end.
    f = fmemopen(bytes.data(), bytes.size(), "rb");
    // The count asks for about 17 GB while the stream holds 40000 bytes, so the read has to end in
    // null and not in a partly filled array.
    EXPECT_EQ(zq_fread_dbl_array(f, 0x7ffffff0), nullptr);
    fclose(f);
}

}  // namespace
