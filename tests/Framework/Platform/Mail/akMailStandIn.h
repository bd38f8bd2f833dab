// A stand-in "xdg-email" first on PATH for the life of the fixture: it
// records each call's arguments and exits with the code the test chooses.
// A call's record appears whole (written aside, then renamed), so a test
// that sees it never reads it half written.
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace mailtest {

class MailStandIn {
public:
    explicit MailStandIn(int exitCode = 0) : mOldPath(qgetenv("PATH"))
    {
        QFile script(mDir.filePath(QStringLiteral("xdg-email")));
        script.open(QIODevice::WriteOnly);
        script.write("#!/bin/sh\n"
                     "d=\"$(dirname \"$0\")\"\n"
                     "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$d/partial-$$\"\n"
                     "mv \"$d/partial-$$\" \"$d/call-$$\"\n"
                     "exit " + QByteArray::number(exitCode) + "\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(mDir.path()) + ":" + mOldPath);
    }
    ~MailStandIn() { qputenv("PATH", mOldPath); }
    MailStandIn(const MailStandIn&) = delete;
    MailStandIn& operator=(const MailStandIn&) = delete;

    /// The arguments of each call so far.
    QList<QStringList> calls() const
    {
        QList<QStringList> calls;
        for (const QString& name : QDir(mDir.path()).entryList({QStringLiteral("call-*")}, QDir::Files)) {
            QFile file(mDir.filePath(name));
            file.open(QIODevice::ReadOnly);
            QStringList arguments;
            for (const QByteArray& argument : file.readAll().split('\0'))
                arguments << QString::fromUtf8(argument);
            arguments.removeLast(); // after the last separator
            calls << arguments;
        }
        return calls;
    }

private:
    QTemporaryDir mDir;
    QByteArray mOldPath;
};

/// PATH without any mail program, for the life of the fixture.
class NoMailProgram {
public:
    NoMailProgram() : mOldPath(qgetenv("PATH")) { qputenv("PATH", QFile::encodeName(mEmpty.path())); }
    ~NoMailProgram() { qputenv("PATH", mOldPath); }

private:
    QTemporaryDir mEmpty;
    QByteArray mOldPath;
};

} // namespace mailtest
