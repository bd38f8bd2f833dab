// akContext, the scoped engine context of platform code, and the two undo
// questions the screens ask.
#pragma once

#include "Framework/Support/akSupportContext.h"

#include <memory>

/// Opens an engine context on the platform's application for its lifetime.
/// Platform code makes one on the stack around each entry into the engine;
/// modes without an index here (Transient, Undecided, ...) are opened as an
/// akSupport::Context directly. Main thread only.
class akContext {
public:
    /// The screens' mode index; any other value means Const.
    enum Mode {
        InteractionStart = 0,
        InteractionPerform = 1,
        InteractionEnd = 2,
        Momentary = 3,
        Const = 4,
        ConstWithRedraw = 5,
        AppOnly = 6,
    };

    /// Throws std::logic_error while no application is set.
    explicit akContext(int mode);
    ~akContext();
    akContext(const akContext&) = delete;
    akContext& operator=(const akContext&) = delete;

    /// The engine mode an index selects.
    static akSupport::Context::Mode engineMode(int mode);

private:
    std::unique_ptr<akSupport::Context> mContext;
};

/// Whether the current document can undo, or redo; false without a document.
bool akHaveUndoStates();
bool akHaveRedoStates();
