// akProgress, the screens' face of one engine progress handle.
#pragma once

#include <functional>
#include <memory>

class QVariant;

namespace vxUtil {
class Progress;
}

/// Follows and cancels long engine work. Listeners get the value while it is
/// below 1 and the caption when it changes (update), and once, when the value
/// first reaches 1, whether the work was cancelled (done). The engine sends
/// on the thread that sets the handle, usually a worker; with asynchronous
/// delivery (the default) the listeners run later on the main thread, in
/// order, with the value read when the signal came; pending deliveries are
/// dropped when the akProgress goes. Make, listen and cancel on the main
/// thread, and add listeners before the work starts.
class akProgress {
public:
    /// Gets a double (the value) or a QString (the caption).
    using Update = std::function<void(const QVariant&)>;
    /// Gets whether the work was cancelled.
    using Done = std::function<void(bool cancelled)>;

    /// A handle of its own: value 0, no caption, not cancelled.
    akProgress();
    /// Borrows `handle`, which must outlive this object.
    explicit akProgress(vxUtil::Progress* handle);
    ~akProgress();
    akProgress(const akProgress&) = delete;
    akProgress& operator=(const akProgress&) = delete;

    /// Either callable may be empty. Listeners stay as long as this object.
    void addClient(Update update, Done done, bool async = true);

    /// Values above 1 become 1; listeners are told.
    void setValue(double value);
    double value() const;
    void cancel();
    bool wasCancelled() const;
    vxUtil::Progress* vxUtilProgress() const { return mHandle; }

private:
    class Client;

    struct Listeners;

    std::unique_ptr<vxUtil::Progress> mOwned;
    vxUtil::Progress* mHandle;
    // Declared last: the listeners go while the handle they listen to exists.
    std::unique_ptr<Listeners> mListeners;
};
