#include "Framework/Platform/Mail/akMail.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

const QString Program = QStringLiteral("xdg-email");

QStringList argumentsFor(const akMailMessage& message)
{
    QStringList arguments{QStringLiteral("--utf8")};
    if (!message.subject.isEmpty())
        arguments << QStringLiteral("--subject") << message.subject;
    if (!message.body.isEmpty())
        arguments << QStringLiteral("--body") << message.body;
    for (const QString& path : message.attachments)
        arguments << QStringLiteral("--attach") << QFileInfo(path).absoluteFilePath();
    return arguments;
}

} // namespace

bool akMail::canSendMail()
{
    return !QStandardPaths::findExecutable(Program).isEmpty();
}

void akMail::compose(const akMailMessage& message, QObject* context, std::function<void(bool)> done)
{
    const QString program = QStandardPaths::findExecutable(Program);
    if (program.isEmpty()) {
        done(false);
        return;
    }
    auto* process = new QProcess(context);
    process->setProgram(program);
    process->setArguments(argumentsFor(message));
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(process, &QProcess::finished, context, [process, done](int code, QProcess::ExitStatus status) {
        process->deleteLater();
        done(status == QProcess::NormalExit && code == 0);
    });
    QObject::connect(process, &QProcess::errorOccurred, context, [process, done](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        process->deleteLater();
        done(false);
    });
    process->start();
}
