// akDMD::save, restore, import and readHeader, the document model's doors
// to project files.
#pragma once

#include "Components/Base/String/vxStringIString.h"

namespace akPF {
class Header;
}

namespace akTXN {
class Manager;
}

namespace vxOS {
class MemoryIOStream;
}

namespace akDMD {

class Document;

/// A project file is its header, then a packet file in the type-tagged
/// binary encoding holding the document and everything in it. Each call
/// registers, for its file, the geometry and image packet types and the
/// document model's interfaces; every module registers its own types in
/// answer to akPF::RegisterPacketsMsg on the service table's broadcaster.

/// Saves `document` under `header`, which must be initialised, through the
/// project file's atomic save: a temporary file in the same folder renamed
/// over `path` once complete. False, leaving any file at `path` as it was,
/// for an uninitialised header or any failure to write.
bool save(Document* document, const akPF::Header& header, const vxString::IString& path);
/// The packet file save() writes after the header, into `packets` (made
/// anew and closed): akPF::writeFile puts it into a project later, on any
/// thread. False for any failure of the packet engine.
bool pack(Document* document, vxOS::MemoryIOStream& packets);

/// Reads the project at `path` on a new manager whose recording is off, so
/// that reading records nothing. On success `manager` and `document` are the
/// caller's (document null for a file without one); otherwise both are null
/// and everything read has been freed.
bool restore(akTXN::Manager*& manager, Document*& document, akPF::Header& header, const vxString::IString& path);

/// Reads the project at `path` on `manager`, the manager of `into`, and
/// merges its document into `into` (Document::merge), then destroys what is
/// left of it: inside the caller's transaction, undone as one step. False,
/// with `into` unchanged, for a file that does not read or holds no document.
bool import(akTXN::Manager& manager, Document* into, akPF::Header& header, const vxString::IString& path);

/// Reads only the header of the project at `path`: its preview and
/// metadata. False for a file that cannot be opened or a bad header.
bool readHeader(akPF::Header& header, const vxString::IString& path);

}  // namespace akDMD
