// akTestUserFolders, a user of the application's own for one test.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <utility>
#include <vector>

/// Points the user's home ($HOME), configuration, data and cache folders
/// ($XDG_CONFIG_HOME, $XDG_DATA_HOME, $XDG_CACHE_HOME) and the temporary
/// folder ($TMPDIR) at a new temporary folder for its lifetime, so that an
/// application delegate under test neither reads nor writes the real user's
/// defaults, projects, cached answers, pictures and downloads (the desktop's
/// folders, with no user-dirs.dirs in the configuration folder, are the
/// home's "Pictures", "Downloads" and so on), and no two tests meet over a
/// file name in the shared temporary folder. Programs started meanwhile
/// inherit it.
class akTestUserFolders {
public:
    akTestUserFolders()
    {
        for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
            mSaved.emplace_back(variable, qgetenv(variable));
            qputenv(variable, mHome.path().toUtf8());
        }
        const QString temporary = mHome.filePath(QStringLiteral("tmp"));
        if (QDir().mkdir(temporary)) {
            mSaved.emplace_back("TMPDIR", qgetenv("TMPDIR"));
            qputenv("TMPDIR", temporary.toUtf8());
        }
    }
    ~akTestUserFolders()
    {
        for (const auto& [variable, value] : mSaved) {
            if (value.isNull())
                qunsetenv(variable);
            else
                qputenv(variable, value);
        }
    }
    akTestUserFolders(const akTestUserFolders&) = delete;
    akTestUserFolders& operator=(const akTestUserFolders&) = delete;

    bool isValid() const { return mHome.isValid(); }
    QString path() const { return mHome.path(); }
    QString filePath(const QString& name) const { return mHome.filePath(name); }
    /// The user defaults' file.
    QString settingsFile() const { return filePath(QStringLiteral("Plasmor/Plasmor.ini")); }

private:
    QTemporaryDir mHome;
    std::vector<std::pair<const char*, QByteArray>> mSaved;
};
