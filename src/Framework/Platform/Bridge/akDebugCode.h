// akDebugCode, akDebugAction and akDebugActions: the screens' view of the
// engine's debug channels and debug actions.
#pragma once

#include "Components/Base/RuntimeBinding/vxRTBSignal.h"

#include <functional>
#include <map>
#include <vector>

class QString;

/// One debug code, 0 to 48, by number; a plain view that reads nothing
/// until asked. Main thread only.
class akDebugCode {
public:
    explicit akDebugCode(int index) : mIndex(index) {}
    /// The 49 codes in order.
    static std::vector<akDebugCode> debugCodes();

    int index() const { return mIndex; }
    /// The code's name; "~ unknown ~" for a number that is no code.
    QString description() const;
    bool enabled() const;
    /// Switches the code's channel; every view of the code sees it.
    void setEnabled(bool enabled);

private:
    int mIndex;
};

/// One debug action, 0 or 1, by number. Main thread only.
class akDebugAction {
public:
    explicit akDebugAction(int index) : mIndex(index) {}
    /// The two actions in order.
    static std::vector<akDebugAction> debugActions();

    int index() const { return mIndex; }
    QString description() const;
    /// Sends the engine's debug-action signal with the number: every
    /// registered callable of the action runs, at once.
    void trigger() const;

private:
    int mIndex;
};

/// The shared registry of what carries out each debug action. Main thread
/// only; registrations are never removed.
class akDebugActions {
public:
    using Action = std::function<void(int action)>;

    static akDebugActions& debugActions();

    /// Registering the same callable twice calls it twice.
    void addTarget(Action action, int type);
    /// Calls the action's callables in the order they were registered.
    void onAction(int type);

private:
    akDebugActions();

    std::map<int, std::vector<Action>> mConnections;
    vxRTB::SignalClient mSigClient;  // the connection to the engine's signal
};
