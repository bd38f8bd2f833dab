// akPF::write and akPF::read, which write and read a whole project file on a
// stream: raw header, the filters its flags name, then the packet file.
#pragma once

class ioBufferedStreamInput;
class ioBufferedStreamOutput;

namespace vxOS {
class MemoryIOStream;
}

namespace akTXN {
class Manager;
}

namespace akPF {

class Header;
class Reader;
class Writer;

/// Writes `header`, pushes the checksum filter (when the header is
/// checksummed) and the compression filter (when compressed) on `out`, and
/// writes a packet file of binary encoding (type-tagged with `withTypeTags`)
/// whose objects `writer` writes. True only when the stream and the packet
/// engine both report no failure (an encoding the engine cannot make is a
/// failure too). The filters stay on the stream; closing it
/// finishes the compressed data.
bool write(ioBufferedStreamOutput& out, const Header& header, Writer& writer, bool withTypeTags);
/// The packet file alone, as write() writes it after the header and the
/// filters: for a project whose header is written later (see below). The
/// same answer.
bool writePackets(ioBufferedStreamOutput& out, Writer& writer, bool withTypeTags);
/// As write(), with the packet file already made by writePackets into
/// `packets` (closed): the same bytes. It reads nothing but its arguments,
/// so it may run on any thread.
bool write(ioBufferedStreamOutput& out, const Header& header, const vxOS::MemoryIOStream& packets);

/// Reads `header` from `in`, pushes the filters it names, and reads the
/// packet file: every packet of a registered class builds its object in
/// `manager`, and the registry's prepare steps run after the last packet.
/// The reader takes part through its own RegisterPacketsMsg subscription.
/// True only when the whole file, to its last byte, read without a failure
/// of the stream, the filters or the packet engine; a damaged file is never
/// reported as read, though the objects built from it have been announced.
/// The input ends at the end of the project: a compression filter has been
/// taken off again by then.
bool read(ioBufferedStreamInput& in, Header& header, akTXN::Manager& manager, Reader& reader);

}  // namespace akPF
