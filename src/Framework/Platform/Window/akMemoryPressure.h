// akMemoryPressure, the system's warning that memory runs short.
#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

/// Asks the kernel's pressure stall information for a signal whenever
/// tasks wait for memory 150 ms or more within two seconds, and calls
/// `warned` on the main thread's event loop for each such signal that comes
/// while memory is short: a stall alone (swapping, a slow disk) is no
/// warning. Without that kernel interface (or the right to use it) it stays
/// silent. Main thread only.
class akMemoryPressure : public QObject {
public:
    explicit akMemoryPressure(std::function<void()> warned, QObject* parent = nullptr);
    ~akMemoryPressure() override;

    /// Whether the text of /proc/meminfo tells of memory running short:
    /// less than a tenth of the total available. Without both figures it
    /// does, and the stall decides.
    static bool memoryIsShort(const QByteArray& meminfo);

private:
    std::function<void()> mWarned;
    int mFile = -1;
    QSocketNotifier* mNotifier = nullptr;
};
