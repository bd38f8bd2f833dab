#include "Framework/PacketFile/akPFWriteFile.h"

#include "Components/Base/OS/vxOSFileReplacement.h"
#include "Components/Base/OS/vxOSFilename.h"
#include "Components/Base/PacketFile/ioBufferedStreamOutput.h"
#include "Framework/PacketFile/akPFProjectIO.h"

namespace akPF {

vxUtil::Error writeFile(const vxOS::Filename& path, const Header& header, Writer& writer, bool withTypeTags)
{
    vxOS::FileReplacement file(path.fullname());
    vxUtil::Error opened = file.open();
    if (opened.code() != 0)
        return opened;

    ioBufferedStreamOutput out;
    out.openIOStream(&file);
    const bool written = write(out, header, writer, withTypeTags);
    // Closing finishes the compressed data, so its status counts as well.
    out.close();
    if (file.failure().code() != 0)
        return file.failure();
    if (!written || out.getStatus() != ioBufferedStream::streamOk)
        return vxUtil::Error(4, "Cannot write the project %s", file.target().c_str());
    return file.commit();
}

}  // namespace akPF
