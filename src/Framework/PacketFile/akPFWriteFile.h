// akPF::writeFile, which saves a project to a path without ever destroying
// the project already there.
#pragma once

#include "Components/Base/Utility/vxUtilError.h"

namespace vxOS {
class Filename;
class MemoryIOStream;
}

namespace akPF {

class Header;
class Writer;

/// Writes the project (as akPF::write does) into a private temporary file in
/// the destination's folder and renames it over `path` once it is complete
/// and on disk (vxOS::FileReplacement). Symbolic links at `path` are
/// followed, also to a file that does not exist yet, and kept. The new file
/// takes the old one's permission bits, set-id bits excepted.
///
/// An error (code 0 for success) for a loop of links, a path naming anything
/// but a regular file, a file the user may not write, and any failure of the
/// header, the writer, the packet engine or the system: the file at `path`
/// is then as it was and no temporary file is left. An exception thrown
/// through it leaves the same.
vxUtil::Error writeFile(const vxOS::Filename& path, const Header& header, Writer& writer, bool withTypeTags);
/// The same with the packet file already made (akPF::writePackets into
/// `packets`, closed), on any thread: it reads nothing but its arguments.
vxUtil::Error writeFile(const vxOS::Filename& path, const Header& header, const vxOS::MemoryIOStream& packets);

}  // namespace akPF
