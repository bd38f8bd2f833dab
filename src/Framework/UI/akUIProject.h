// akUI::save, saveAs and restore: the current document to and from its
// project file.
#pragma once

#include "Components/Base/String/vxStringCString.h"
#include "Components/Base/String/vxStringIString.h"

namespace akDMD {
class Document;
}
namespace akTXN {
class Manager;
}

namespace akUI {

/// Saves the data-model document of the current call information under
/// `name` with a preview of `width` by `height` pixels and the metadata the
/// modules give (akPF::HeaderMetadataMsg). False, leaving any file at `name`
/// as it was, when the header or the file cannot be written.
bool save(const vxString::IString& name, int width, int height);
/// False for an empty name, else save().
bool saveAs(const vxString::CString& name, int width, int height);

/// Reads the project `name`; with `ask`, the user first picks the file with
/// the factory's file dialog (false when cancelled) and `name` becomes the
/// pick. On success `manager` and `document` are the caller's.
bool restore(akTXN::Manager*& manager, akDMD::Document*& document, vxString::IString& name, bool ask);

/// Lets the user pick a project with the factory's file dialog and merges
/// its objects into the current document inside the open transaction.
/// False when cancelled or when the file does not read.
bool import();

}  // namespace akUI
