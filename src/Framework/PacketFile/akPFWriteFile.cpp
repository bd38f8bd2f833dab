#include "Framework/PacketFile/akPFWriteFile.h"

#include "Components/Base/OS/vxOSFileReplacement.h"
#include "Components/Base/OS/vxOSFilename.h"
#include "Components/Base/PacketFile/ioBufferedStreamOutput.h"
#include "Framework/PacketFile/akPFProjectIO.h"

namespace akPF {

namespace {

// `write` fills the stream over the replacement of `path`; true when it
// wrote all it meant to.
template <class Write>
vxUtil::Error replaceFile(const vxOS::Filename& path, Write write)
{
    vxOS::FileReplacement file(path.fullname());
    vxUtil::Error opened = file.open();
    if (opened.code() != 0)
        return opened;

    ioBufferedStreamOutput out;
    out.openIOStream(&file);
    const bool written = write(out);
    // Closing finishes the compressed data, so its status counts as well.
    out.close();
    if (file.failure().code() != 0)
        return file.failure();
    if (!written || out.getStatus() != ioBufferedStream::streamOk)
        return vxUtil::Error(4, "Cannot write the project %s", file.target().c_str());
    return file.commit();
}

}  // namespace

vxUtil::Error writeFile(const vxOS::Filename& path, const Header& header, Writer& writer, bool withTypeTags)
{
    return replaceFile(path, [&](ioBufferedStreamOutput& out) { return write(out, header, writer, withTypeTags); });
}

vxUtil::Error writeFile(const vxOS::Filename& path, const Header& header, const vxOS::MemoryIOStream& packets)
{
    return replaceFile(path, [&](ioBufferedStreamOutput& out) { return write(out, header, packets); });
}

}  // namespace akPF
