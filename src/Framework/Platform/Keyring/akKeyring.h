// akKeyring, the application's named secrets (member sessions and the like).
#pragma once

#include <QString>

#include <optional>

/// Reads, writes and removes a secret by name for the service "Plasmor".
///
/// Secrets go to the desktop's secret service when one answers. Without one
/// (no session bus, no keyring daemon, as on build machines) each secret is a
/// file of its own under $XDG_CONFIG_HOME/Plasmor/secrets, created with mode
/// 0600 in a 0700 folder. A file that another user could read or write, that
/// belongs to someone else or that is not a plain file is not read: the secret
/// counts as absent, and the next write replaces the file with a private one.
///
/// A name is letters, digits, "_" and "-"; any other name is refused. Secrets
/// are never written to the settings or to a log. Main thread only: a secret
/// service's answer is awaited in a local event loop.
class akKeyring {
public:
    /// The largest secret kept, in UTF-8 bytes.
    static constexpr qsizetype MaxSecretBytes = 64 * 1024;

    /// The secret, or nothing when none is stored or it cannot be read.
    static std::optional<QString> read(const QString& name);
    /// False when the secret could be stored nowhere.
    static bool write(const QString& name, const QString& secret);
    /// True when no secret of that name remains.
    static bool remove(const QString& name);

    /// With false, only the file store is used: tests keep their secrets out
    /// of the member's own keyring.
    static void setSecretServiceEnabled(bool enabled);
    /// The folder of the file store.
    static QString fileStoreFolder();
};
