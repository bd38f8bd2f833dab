// akAppLog, the application's own log: the messages it wrote since it
// started, kept in memory for a tester to mail.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

struct akAppLogLine {
    /// Seconds since the epoch.
    std::int64_t time = 0;
    /// The message's category ("default" for uncategorised messages).
    QString facility;
    std::int64_t pid = 0;
    QString message;
};

/// Keeps the last `capacity` messages of the Qt message handlers, the older
/// ones dropped first, and passes every message on to the handler installed
/// before. Safe from any thread.
class akAppLog {
public:
    static constexpr std::size_t capacity = 2000;

    /// Starts recording; a second call does nothing.
    static void install();
    /// The recorded messages, oldest first.
    static std::vector<akAppLogLine> lines();
    static void clear();
};
