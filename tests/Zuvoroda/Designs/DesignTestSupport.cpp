#include "Zuvoroda/Designs/DesignTestSupport.h"

#include "WebServer/akTestWaitFor.h"
#include "Zuvoroda/Client/Zuvoroda.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

namespace {

/// Some child process of ours is alive or not yet reaped.
bool hasChildren()
{
    for (const QFileInfo& task :
         QDir(QStringLiteral("/proc/self/task")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(task.filePath() + QStringLiteral("/children"));
        if (children.open(QIODevice::ReadOnly) && !children.readAll().trimmed().isEmpty())
            return true;
    }
    return false;
}

}  // namespace

namespace designtest {

QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}

Resource::Resource(const QString& name, const std::string& content) : mPath(Zuvoroda::resourcePath(name))
{
    QFile file(mPath);
    if (file.open(QIODevice::WriteOnly))
        file.write(content.data(), qint64(content.size()));
}

Resource::~Resource()
{
    QFile::remove(mPath);
}

FakeMailProgram::FakeMailProgram() : mPath(qgetenv("PATH"))
{
    QFile script(mFolder.filePath(QStringLiteral("xdg-email")));
    script.open(QIODevice::WriteOnly);
    // Builtins only: PATH holds this folder alone. Arguments end with NUL.
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\0' \"$@\" > '%1/args'\n: > '%1/done'\n")
                     .arg(mFolder.path())
                     .toLocal8Bit());
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("PATH", mFolder.path().toLocal8Bit());
}

FakeMailProgram::~FakeMailProgram()
{
    qputenv("PATH", mPath);
}

QStringList FakeMailProgram::arguments() const
{
    // Once reaped, the program's process object is let go.
    if (!webtest::waitFor(
            [&] { return QFileInfo::exists(mFolder.filePath(QStringLiteral("done"))) && !hasChildren(); }))
        return {};
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QFile args(mFolder.filePath(QStringLiteral("args")));
    args.open(QIODevice::ReadOnly);
    QStringList found = QString::fromUtf8(args.readAll()).split(QLatin1Char('\0'));
    found.removeLast();
    return found;
}

QString FakeMailProgram::value(const QStringList& arguments, const char* option)
{
    const qsizetype at = arguments.indexOf(QLatin1String(option));
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1] : QString();
}

}  // namespace designtest
