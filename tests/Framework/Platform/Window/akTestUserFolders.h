// akTestUserFolders, a user of the application's own for one test.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <utility>
#include <vector>

/// Points the user's configuration, data, cache and pictures folders
/// ($XDG_CONFIG_HOME, $XDG_DATA_HOME, $XDG_CACHE_HOME, XDG_PICTURES_DIR) and
/// the temporary folder ($TMPDIR) at a new temporary folder for its
/// lifetime, so that an application delegate under test neither reads nor
/// writes the real user's defaults, projects and cached answers, and no two
/// tests meet over a file name in the shared temporary folder. Programs
/// started meanwhile inherit it.
class akTestUserFolders {
public:
    akTestUserFolders()
    {
        for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
            mSaved.emplace_back(variable, qgetenv(variable));
            qputenv(variable, mHome.path().toUtf8());
        }
        const QString temporary = mHome.filePath(QStringLiteral("tmp"));
        if (QDir().mkdir(temporary)) {
            mSaved.emplace_back("TMPDIR", qgetenv("TMPDIR"));
            qputenv("TMPDIR", temporary.toUtf8());
        }
        // Saved pictures too, which otherwise go to the real home's.
        QFile dirs(mHome.filePath(QStringLiteral("user-dirs.dirs")));
        if (dirs.open(QIODevice::WriteOnly))
            dirs.write("XDG_PICTURES_DIR=\"" + mHome.filePath(QStringLiteral("Pictures")).toUtf8() + "\"\n");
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
