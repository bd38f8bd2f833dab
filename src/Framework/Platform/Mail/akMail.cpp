/*
 * Hands a message to the desktop's mail program by running xdg-email with the message as its
 * arguments. The outcome arrives through done, called before compose() returns when the program is
 * not found. Each process object deletes itself once it finishes or fails to start, which also
 * lowers the count of running hand-offs.
 */
#include "Framework/Platform/Mail/akMail.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

const QString Program = QStringLiteral("xdg-email");

int running = 0;

QStringList argumentsFor(const akMailMessage& message)
{
    QStringList arguments{QStringLiteral("--utf8")};
    if (!message.subject.isEmpty())
        arguments << QStringLiteral("--subject") << message.subject;
    if (!message.body.isEmpty())
        arguments << QStringLiteral("--body") << message.body;
    // Absolute, so the path holds whatever folder the mail program works in.
    for (const QString& path : message.attachments)
        arguments << QStringLiteral("--attach") << QFileInfo(path).absoluteFilePath();
    for (const QString& recipient : message.recipients)
        arguments << QStringLiteral("mailto:") + recipient;
    return arguments;
}

} // namespace

bool akMail::canSendMail()
{
    return !QStandardPaths::findExecutable(Program).isEmpty();
}

int akMail::handOffsRunning()
{
    return running;
}

void akMail::compose(const akMailMessage& message, QObject* context, std::function<void(bool)> done)
{
    const QString program = QStandardPaths::findExecutable(Program);
    if (program.isEmpty()) {
        done(false);
        return;
    }
    // Some mail programs keep "xdg-email" waiting until their message is
    // sent: the process outlives the screen that asked, and goes once it ends.
    auto* process = new QProcess;
    ++running;
    // Tied to destruction, so both ways of ending lower the count once.
    QObject::connect(process, &QObject::destroyed, [] { --running; });
    process->setProgram(program);
    process->setArguments(argumentsFor(message));
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    // With context as receiver, its destruction drops this connection: done is not called, while
    // the process runs on.
    QObject::connect(process, &QProcess::finished, context, [done](int code, QProcess::ExitStatus status) {
        done(status == QProcess::NormalExit && code == 0);
    });
    // A process that never started sends no "finished".
    QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            process->deleteLater();
    });
    // Other errors are left out here: a crash also sends "finished", and done would be called
    // twice.
    QObject::connect(process, &QProcess::errorOccurred, context, [done](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            done(false);
    });
    process->start();
}
