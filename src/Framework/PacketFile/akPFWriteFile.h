// akPF::writeFile, which saves a project to a path without ever destroying
// the project already there.
#pragma once

namespace vxOS {
class Filename;
}

namespace akPF {

class Header;
class Writer;

/// Writes the project (as akPF::write does) into a new temporary file in the
/// destination's folder, created exclusively under an unguessable name, then
/// flushes it to disk, closes it and renames it over `path`. A symbolic link
/// at `path` is followed, so the file it names is replaced and the link kept.
/// The new file takes the old one's permission bits; a file the user may not
/// write is refused.
///
/// False on any failure (a header that cannot be written, the writer's or
/// the packet engine's error, a write, flush, close or rename that fails, an
/// exception thrown through it): the file at `path` is then as it was and
/// the temporary file is gone.
bool writeFile(const vxOS::Filename& path, const Header& header, Writer& writer, bool withTypeTags);

}  // namespace akPF
