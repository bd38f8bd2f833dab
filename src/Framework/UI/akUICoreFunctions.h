// akUI::initializeAPI, the core named functions that every platform's
// screens and scripts call, and the relay of document notifications to the
// host's named functions.
#pragma once

#include "Components/Base/String/vxStringCString.h"
#include "Framework/PList/akPLSTItem.h"

namespace akUI {

class FunctionTable;

/// Once per broadcaster: fills the application's table at start-up and
/// relays each new document's changes to "onToolChanged",
/// "onDocumentRenamed", "onDocumentStatusChanged" and
/// "onDocumentUndoStatusChanged", and its arrival to "onNewDocument", when
/// the host registered functions under those names.
void initializeAPI();

/// The rows of the table, each in the mode every caller runs it in. The
/// functions check the count and kinds of their arguments.
void addCoreFunctions(FunctionTable& table);

/// The build identification: "commitID", "shortCommitID", "buildDateStr",
/// "buildDate" (year, month, day, hour and minute of `date`, a text of the
/// form "2014 08 05 00 13") and "buildTime".
akPLST::ItemRef versionInfo(const char* commitID, const char* date, int buildTime);

}  // namespace akUI
