// The start-up messages through which modules register their tools,
// functions, per-document elements and property bars.
#pragma once

#include "Framework/Support/akSupportBroadcaster.h"

namespace akUI {

class Application;
class Document;
class Elements;
class FunctionTable;
class PropertyBar;
class ToolSet;

/// Broadcast once by the application: modules add their tools and actions.
class InitializeToolsMsg : public akSupport::Broadcaster::Message {
public:
    explicit InitializeToolsMsg(ToolSet& toolSet) : mToolSet(toolSet) {}
    ToolSet& toolSet() const { return mToolSet; }

private:
    ToolSet& mToolSet;
};

/// Broadcast once by the application: modules add their named functions.
class InitializeFunctionsMsg : public akSupport::Broadcaster::Message {
public:
    explicit InitializeFunctionsMsg(FunctionTable& table) : mTable(table) {}
    FunctionTable& table() const { return mTable; }

private:
    FunctionTable& mTable;
};

/// Broadcast by every new document; the module that makes the document's
/// elements hands them over with set(), and the document owns them.
class InitializeElementsMsg : public akSupport::Broadcaster::Message {
public:
    /// `empty`: the document was made new, not around a data-model document
    /// read from a file.
    InitializeElementsMsg(Document* document, bool empty) : mDocument(document), mEmpty(empty) {}
    Document* document() const { return mDocument; }
    bool isEmpty() const { return mEmpty; }
    Elements* elements() const { return mElements; }
    void set(Elements* elements) { mElements = elements; }

private:
    Document* mDocument;
    Elements* mElements = nullptr;
    bool mEmpty;
};

/// Broadcast by every new document; a module may supply the document's
/// property bar, otherwise the platform factory's is used.
class InitializePropertyBarMsg : public akSupport::Broadcaster::Message {
public:
    explicit InitializePropertyBarMsg(Application* application) : mApplication(application) {}
    Application* application() const { return mApplication; }
    PropertyBar* propertyBar() const { return mPropertyBar; }
    void setPropertyBar(PropertyBar* bar) { mPropertyBar = bar; }

private:
    Application* mApplication;
    PropertyBar* mPropertyBar = nullptr;
};

/// Broadcast when a document's viewport is resized; a handler that sized
/// the camera itself sets the handled flag.
class ResizeViewportMsg : public akSupport::Broadcaster::Message {
public:
    ResizeViewportMsg(int width, int height) : mWidth(width), mHeight(height) {}
    int width() const { return mWidth; }
    int height() const { return mHeight; }
    bool handled() const { return mHandled; }
    void setHandled() { mHandled = true; }

private:
    int mWidth;
    int mHeight;
    bool mHandled = false;
};

}  // namespace akUI
