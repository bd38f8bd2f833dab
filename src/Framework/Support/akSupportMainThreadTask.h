// akSupport::MainThreadTask, a piece of work posted to the main thread.
#pragma once

namespace akSupport {

/// Made with new by any thread and handed to a queue that the main thread
/// drains; the queue owns it until it runs.
class MainThreadTask {
public:
    virtual ~MainThreadTask();

    /// Runs the task and deletes it, also when it throws.
    void executeAndDelete();

protected:
    virtual void onExecute() = 0;
};

}  // namespace akSupport
