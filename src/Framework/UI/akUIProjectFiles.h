// The named functions that work with project files that are not open: their
// metadata and preview, a compressed copy for upload, a check that a file is
// whole, and room in memory for the host.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/String/vxStringCString.h"
#include "Components/Base/String/vxStringIString.h"
#include "Components/Image/defn/vxImageImage.h"
#include "Framework/PList/akPLSTItem.h"

namespace akUI {

class FunctionTable;
class TemporaryKeys;

// Every function reports a failure in its result and throws nothing of its
// own. The header's metadata and preview decode through the image service
// of the current call information. Main thread only.

/// The metadata dictionary stored in the file's header; null for a file
/// that does not open, a header that does not read, or none stored.
akPLST::ConstItemRef getDocumentFileMetadata(const vxString::IString& path);
/// The item under `key` in that dictionary, or null.
akPLST::ConstItemRef getDocumentFileMetadataValue(const vxString::IString& path, const vxString::CString& key);

/// Files the picture, locked in the cache, in `keys` under a new name and
/// answers the name; an empty name for no picture.
vxString::CString fileThumbnail(TemporaryKeys& keys, vx::Reference<vxImage::Image> image);
/// Files the file's preview picture (fileThumbnail).
vxString::CString getDocumentFileThumbnail(TemporaryKeys& keys, const vxString::IString& path);
/// Where the preview PNG lies in the file: its byte offset and length; empty
/// when the header does not read.
vx::vector<int> getDocumentFileThumbnailPNGInfo(const vxString::IString& path);

/// Writes a compressed, checksummed copy of the project at `source`, with
/// its objects, preview and metadata, to `destination`. The copy is built
/// beside the destination and put in place only when whole, so a failure
/// leaves the destination as it was. False for a source that does not read
/// cleanly to its end, for one file under both paths, and for any failure
/// of the system.
bool compressFile(const vxString::IString& source, const vxString::IString& destination);
/// Whether the file's header reads and its packet file reads through the
/// filters to its end packet and on to the end of the file. The packets'
/// contents are not read.
bool isValidPacketFile(const vxString::IString& path);

/// Makes room in the resource cache for `bytes` taken outside it now; the
/// cache's limit is unchanged afterwards.
void declareMemoryUsageToCache(int bytes);

/// Registers the functions above that need no application object.
void addProjectFileFunctions(FunctionTable& table);

}  // namespace akUI
