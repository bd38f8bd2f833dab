/*
 * Writes and reads back geometry, colour, string and identifier values as raw bytes in a snapshot.
 * The bytes carry no type tag and the Reader checks no bound, so a read has to consume exactly
 * what its write produced, in the same order, or the members after it would be read from the wrong
 * offset. Values made of doubles share two helpers, lines and planes combine the point and normal
 * encodings, and strings put a 32-bit count in front.
 */
#include "Framework/Transaction/IO/akTXNIOTypes.h"

#include <cstdint>
#include <vector>

namespace akTXN {

namespace {

// n counts doubles, not bytes: 3 becomes a length of 24.
void writeDoubles(Writer& w, const double* values, int n)
{
    w.writeData(values, n * static_cast<int>(sizeof(double)));
}

void readDoubles(Reader& r, double* values, int n)
{
    r.readData(values, n * static_cast<int>(sizeof(double)));
}

// The normal's coordinates are restored as written, already of unit length,
// so they are taken as they are rather than normalised again.
void readNormal(Reader& r, vxLinear::Normal& n)
{
    double xyz[3];
    readDoubles(r, xyz, 3);
    n.mX = xyz[0];
    n.mY = xyz[1];
    n.mZ = xyz[2];
    // The flag is not among the stored bytes, and assigning the coordinates directly does not set
    // it.
    n.mValid = true;
}

void writeNormal(Writer& w, const vxLinear::Normal& n)
{
    // Gathered into an array so that the stored order is x, y, z whatever the layout of the class.
    const double xyz[3] = {n.mX, n.mY, n.mZ};
    writeDoubles(w, xyz, 3);
}

}  // namespace

void write(Writer& w, const vxLinear::Point& p)
{
    const double xyz[3] = {p.mX, p.mY, p.mZ};
    writeDoubles(w, xyz, 3);
}
void read(Reader& r, vxLinear::Point& p)
{
    double xyz[3];
    readDoubles(r, xyz, 3);
    p = vxLinear::Point(xyz[0], xyz[1], xyz[2]);
}

void write(Writer& w, const vxLinear::Vector& v)
{
    const double xyz[3] = {v.mX, v.mY, v.mZ};
    writeDoubles(w, xyz, 3);
}
void read(Reader& r, vxLinear::Vector& v)
{
    double xyz[3];
    readDoubles(r, xyz, 3);
    v.mX = xyz[0];
    v.mY = xyz[1];
    v.mZ = xyz[2];
}

void write(Writer& w, const vxLinear::Normal& n)
{
    writeNormal(w, n);
}
void read(Reader& r, vxLinear::Normal& n)
{
    readNormal(r, n);
}

void write(Writer& w, const vxLinear::Point2& p)
{
    const double xy[2] = {p.mX, p.mY};
    writeDoubles(w, xy, 2);
}
void read(Reader& r, vxLinear::Point2& p)
{
    double xy[2];
    readDoubles(r, xy, 2);
    p = vxLinear::Point2(xy[0], xy[1]);
}

void write(Writer& w, const vxLinear::Line& line)
{
    // Origin first, then direction, 48 bytes in all; read takes them in the same order.
    write(w, line.mOrigin);
    writeNormal(w, line.mDirection);
}
void read(Reader& r, vxLinear::Line& line)
{
    read(r, line.mOrigin);
    readNormal(r, line.mDirection);
}

void write(Writer& w, const vxLinear::Plane& plane)
{
    write(w, plane.mOrigin);
    writeNormal(w, plane.mNormal);
}
void read(Reader& r, vxLinear::Plane& plane)
{
    read(r, plane.mOrigin);
    readNormal(r, plane.mNormal);
}

void write(Writer& w, const vxLinear::AffineMatrix& m)
{
    // Copies the twelve doubles in one run from the first element, which relies on the rows lying
    // next to each other in memory.
    writeDoubles(w, &m.m[0][0], 12);
}
void read(Reader& r, vxLinear::AffineMatrix& m)
{
    readDoubles(r, &m.m[0][0], 12);
}

void write(Writer& w, const vxUtil::Color& c)
{
    const float rgba[4] = {c.red, c.green, c.blue, c.alpha};
    w.writeData(rgba, sizeof rgba);
}
void read(Reader& r, vxUtil::Color& c)
{
    float rgba[4];
    r.readData(rgba, sizeof rgba);
    c.red = rgba[0];
    c.green = rgba[1];
    c.blue = rgba[2];
    c.alpha = rgba[3];
}

void write(Writer& w, const vxString::IString& s)
{
    // The count includes the terminating zero: "abc" stores 4 and then 4 bytes, 8 in all. It
    // counts UTF-8 bytes, so a character outside ASCII adds more than one.
    const std::int32_t count = static_cast<std::int32_t>(s.asUTF8StoreSize());
    w.writeData(&count, sizeof count);
    w.writeData(s.asUTF8(), count);
}
void read(Reader& r, vxString::IString& s)
{
    std::int32_t count = 0;
    r.readData(&count, sizeof count);
    if (count == 0) {
        s.erase(0, vxString::IString::npos);
        return;
    }
    std::vector<char> text(count);
    r.readData(text.data(), count);
    // The stored zero byte ends the text, so no terminator is added here, unlike for CString.
    s.assign(text.data(), vxString::UTF8);
}

void write(Writer& w, const vxString::CString& s)
{
    // The terminator is not counted or stored: "abc" stores 3 and then 3 bytes, 7 in all.
    const std::int32_t length = static_cast<std::int32_t>(s.length());
    w.writeData(&length, sizeof length);
    w.writeData(s.asChar(), length);
}
void read(Reader& r, vxString::CString& s)
{
    std::int32_t length = 0;
    r.readData(&length, sizeof length);
    // An empty string is stored as a zero length with no characters after it.
    if (length == 0) {
        s.erase(0, vxString::CString::npos);
        return;
    }
    // One byte more than was stored, for the terminator that assign needs to find the end.
    std::vector<char> text(length + 1);
    r.readData(text.data(), length);
    text[length] = '\0';
    s.assign(text.data());
}

void write(Writer& w, const vxOS::Uuid& id)
{
    w.writeData(id.words(), 4 * sizeof(unsigned int));
}
void read(Reader& r, vxOS::Uuid& id)
{
    unsigned int words[4];
    r.readData(words, sizeof words);
    id = vxOS::Uuid(words);
}

}  // namespace akTXN
