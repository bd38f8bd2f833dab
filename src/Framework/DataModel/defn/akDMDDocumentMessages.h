// akDMD::NewDocumentMsg and akDMD::DocumentRestoredMsg, the broadcasts that
// announce a project's document.
#pragma once

#include "Framework/Support/akSupportBroadcaster.h"

namespace akDMD {

class Document;

/// After a project was opened (restored) or a new one made.
class NewDocumentMsg : public akSupport::Broadcaster::Message {
public:
    NewDocumentMsg(Document& document, bool restored) : document(document), restored(restored) {}

    Document& document;
    bool restored;
};

/// After a project was read, before NewDocumentMsg.
class DocumentRestoredMsg : public akSupport::Broadcaster::Message {
public:
    explicit DocumentRestoredMsg(Document& document) : document(document) {}

    Document& document;
};

}  // namespace akDMD
