// vxOS::TemporaryNames, the names of the private temporary files made for one
// target, by which those a dead process left behind are found again.
#pragma once

#include <string>

namespace vxOS {

/// The temporary files for one target in one folder are named "." + 16 hex
/// digits of a hash of the target's key + "." + 8 random hex digits + ".tmp":
/// 30 bytes whatever the key's length. Each is private (0600) and its maker
/// holds a lock on it (flock) for as long as it is in use; one that no one
/// holds any more was left by a process that died.
class TemporaryNames {
public:
    TemporaryNames(const std::string& directory, const std::string& key);

    const std::string& directory() const { return mDirectory; }
    /// A fresh path of the kind, not yet made.
    std::string next() const;
    /// Removes the key's temporary files in the folder that are this user's
    /// and that no one holds. Another user's are left alone.
    void removeStale() const;
    /// Makes a new, empty, private file under a fresh path, opened with
    /// `flags` (an access mode and O_CLOEXEC, say) and locked. Its
    /// descriptor, with its path in `path`; -1 with errno set on failure.
    int create(int flags, std::string& path) const;

private:
    std::string mDirectory;
    // The folder and the start of every temporary name of the key.
    std::string mPrefix;
};

}  // namespace vxOS
