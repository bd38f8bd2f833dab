/*
 * Gives the design tests their JSON reader, temporary resource files and a mail program that
 * records how it was called. The resource file and the changed PATH last as long as their objects,
 * whose destructors remove the one and restore the other. The mail script writes its arguments
 * first and its process id last, so a filled "done" file means the arguments are complete.
 */
#include "Zuvoroda/Designs/DesignTestSupport.h"

#include "WebServer/akTestWaitFor.h"
#include "Zuvoroda/Client/Zuvoroda.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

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
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\0' \"$@\" > '%1/args'\necho $$ > '%1/done'\n")
                     .arg(mFolder.path())
                     .toLocal8Bit());
    // Closed before use, so that the text is flushed and the system does not refuse to run a file
    // still open for writing.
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
    // Once the program is reaped, its process object is let go.
    QFile done(mFolder.filePath(QStringLiteral("done")));
    if (!webtest::waitFor([&] {
            if (!done.open(QIODevice::ReadOnly))
                return false;
            const QByteArray pid = done.readAll().trimmed();
            done.close();
            // The file can exist while still empty, hence the check on the id. The entry under
            // /proc goes once the process has been reaped.
            return !pid.isEmpty() && !QFileInfo::exists(QStringLiteral("/proc/") + QString::fromLatin1(pid));
        }))
        return {};
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QFile args(mFolder.filePath(QStringLiteral("args")));
    args.open(QIODevice::ReadOnly);
    QStringList found = QString::fromUtf8(args.readAll()).split(QLatin1Char('\0'));
    // Each argument ends with NUL, so splitting "a\0b\0" gives "a", "b" and an empty last piece.
    found.removeLast();
    return found;
}

QString FakeMailProgram::value(const QStringList& arguments, const char* option)
{
    const qsizetype at = arguments.indexOf(QLatin1String(option));
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1] : QString();
}

}  // namespace designtest
