// How the image packets cut a pixel array into elements, shared by their
// writer and reader.
#pragma once

#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Components/Image/defn/vxImagePixelTypes.h"

namespace vxImage::packetFile {

/// The most elements one parcel holds.
constexpr int kParcelElements = 1024;

/// Calls `f` with a null pointer of the element type that carries the pixel
/// type's values: char for bytes, int, short for half floats' bits, float.
/// False, without a call, for an id that names no pixel type.
template <class F>
bool withElementType(int pixelType, F&& f)
{
    switch (pixelType) {
    case PixelType_UChar:
    case PixelType_Byte4:
        f(static_cast<char*>(nullptr));
        return true;
    case PixelType_UInt:
    case PixelType_Int4:
        f(static_cast<int*>(nullptr));
        return true;
    case PixelType_Half4:
        f(static_cast<short*>(nullptr));
        return true;
    case PixelType_Float:
    case PixelType_Float3:
    case PixelType_Float4:
        f(static_cast<float*>(nullptr));
        return true;
    default:
        return false;
    }
}

/// Bytes per element of a pixel type; 0 for an id that names none.
inline int elementSize(int pixelType)
{
    int size = 0;
    withElementType(pixelType, [&size]<class E>(E*) { size = sizeof(E); });
    return size;
}

inline void writeElements(ioWriteContext& ctx, const char* values, int n)
{
    ctx.writeCharArray(values, n);
}
inline void writeElements(ioWriteContext& ctx, const int* values, int n)
{
    ctx.writeIntArray(values, n);
}
inline void writeElements(ioWriteContext& ctx, const short* values, int n)
{
    ctx.writeShortArray(values, n);
}
inline void writeElements(ioWriteContext& ctx, const float* values, int n)
{
    ctx.writeFloatArray(values, n);
}

inline void readElements(ioReadContext& ctx, char* values, int n)
{
    ctx.readCharArray(values, n);
}
inline void readElements(ioReadContext& ctx, int* values, int n)
{
    ctx.readIntArray(values, n);
}
inline void readElements(ioReadContext& ctx, short* values, int n)
{
    ctx.readShortArray(values, n);
}
inline void readElements(ioReadContext& ctx, float* values, int n)
{
    ctx.readFloatArray(values, n);
}

}  // namespace vxImage::packetFile
