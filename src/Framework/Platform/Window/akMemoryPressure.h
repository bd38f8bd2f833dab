// akMemoryPressure, the system's warning that memory runs short.
#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

/// Asks the kernel's pressure stall information for a warning whenever
/// tasks wait for memory 150 ms or more within two seconds, and calls
/// `warned` for each on the main thread's event loop. Without that kernel
/// interface (or the right to use it) it stays silent. Main thread only.
class akMemoryPressure : public QObject {
public:
    explicit akMemoryPressure(std::function<void()> warned, QObject* parent = nullptr);
    ~akMemoryPressure() override;

private:
    std::function<void()> mWarned;
    int mFile = -1;
    QSocketNotifier* mNotifier = nullptr;
};
