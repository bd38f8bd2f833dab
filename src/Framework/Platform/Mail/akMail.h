// akMail, a message handed to the desktop's mail program.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QObject;

struct akMailMessage {
    QString subject;
    QString body;
    /// Absolute paths of files to attach.
    QStringList attachments;
    /// Addresses the message starts with; the member may change them.
    QStringList recipients = {};
};

/// Opens a new message in the member's mail program through "xdg-email",
/// found on PATH. The texts and paths go to it as arguments of their own,
/// never through a shell; each recipient as a "mailto:" address, so that no
/// address is taken for an option. Without recipients the member chooses one
/// in the mail program. Main thread only.
class akMail {
public:
    /// Whether a mail program can be asked at all.
    static bool canSendMail();
    /// Runs `done` on the main thread once "xdg-email" has handed the message
    /// on (true) or could not be started, failed or was killed (false). Not
    /// run when `context` goes first; the mail program is left running.
    static void compose(const akMailMessage& message, QObject* context, std::function<void(bool handedOn)> done);
    /// Mail programs handed a message that have not ended yet (main thread).
    static int handOffsRunning();
};
