// akSupport::Context, the scope of one entry into the engine, and its modes.
#pragma once

namespace akSupport {

class ContextController;

/// How a context's changes are transacted.
enum TransactionType {
    NormalTxnType = 0,
    TransientTxnType = 1,
    NoTxnType = 2,
    DefaultTxnType = 3,
    UndecidedTxnType = 4,
};

/// The names of the transaction types, in value order, for debug output.
extern const char* const kTransactionTypeNames[5];

/// Made on the stack of an entry function (a touch, a timer, a named
/// function, a background completion). Except in Bare mode it pushes its mode
/// on the controller's context stack and announces itself with
/// onBeginContext; its destructor announces the end with onEndContext, also
/// when the entry throws, and pops the mode.
class Context {
public:
    enum Mode {
        InteractionStart = 0,
        InteractionPerform = 1,
        InteractionEnd = 2,
        InteractionScope = 3,
        Momentary = 4,
        Transient = 5,
        Const = 6,
        ConstWithRedraw = 7,
        NoTxn = 8,
        Undecided = 9,
        AppOnly = 10,
        Bare = 11,
    };

    /// The names of the modes, in value order, for debug output.
    static const char* const kModeNames[12];

    /// The transaction type that a mode implies.
    static TransactionType transactionTypeOf(Mode mode);

    /// The controller may be null only for Bare, which it never sees.
    Context(ContextController* controller, Mode mode);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    Mode mode() const { return mMode; }
    TransactionType transactionType() const { return mTransactionType; }
    ContextController* controller() const { return mController; }
    /// True for InteractionStart, InteractionPerform and InteractionEnd only.
    bool interactiveMode() const { return mMode <= InteractionEnd; }
    /// True while an exception thrown inside the context leaves it: the
    /// controller then undoes the entry's changes instead of keeping them.
    bool unwinding() const;

private:
    Mode mMode;
    TransactionType mTransactionType;
    ContextController* mController;
    int mUncaughtAtStart;
};

}  // namespace akSupport
