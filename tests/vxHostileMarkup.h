// vxTest::HostileMarkup, outside text that looks like markup, for the tests
// of the screens that show it: taken for rich text, it draws in bold and
// loads the picture it names, a local file.
#pragma once

#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace vxTest {

/// A red picture in a folder of its own, watched for being opened.
class HostileMarkup {
public:
    HostileMarkup()
    {
        QImage red(40, 40, QImage::Format_RGB32);
        red.fill(Qt::red);
        red.save(picture(), "PNG");
        mWatch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        // A read of its own, which the watch must report, proves it.
        QFile own(picture());
        if (mWatch >= 0 && (::inotify_add_watch(mWatch, picture().toLocal8Bit().constData(), IN_OPEN | IN_ACCESS) < 0 ||
                            !own.open(QIODevice::ReadOnly) || own.read(1).size() != 1 || !pictureRead())) {
            ::close(mWatch);
            mWatch = -1;
        }
        mRead = false;
    }
    ~HostileMarkup()
    {
        if (mWatch >= 0)
            ::close(mWatch);
    }
    HostileMarkup(const HostileMarkup&) = delete;
    HostileMarkup& operator=(const HostileMarkup&) = delete;

    QString picture() const { return mFolder.path() + QStringLiteral("/red.png"); }
    /// `words` in bold, then the picture.
    QString text(const QString& words = QStringLiteral("Error")) const
    {
        return QStringLiteral("<b>%1</b><img src='%2'>").arg(words, picture());
    }
    /// The same as UTF-8, for the servers.
    std::string bytes(const QString& words = QStringLiteral("Error")) const { return text(words).toStdString(); }

    /// Whether anything opened or read the picture since it was made; false
    /// too when it cannot be watched (check watching()).
    bool pictureRead()
    {
        char events[4096];
        while (mWatch >= 0 && ::read(mWatch, events, sizeof events) > 0)
            mRead = true;
        return mRead;
    }
    /// Whether a read of the picture would be seen.
    bool watching() const { return mWatch >= 0; }

    /// Whether `view`, drawn now, shows a pixel of the picture's red.
    static bool drawsPicture(QWidget& view)
    {
        const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) == qRgb(255, 0, 0))
                    return true;
        return false;
    }

private:
    QTemporaryDir mFolder;
    int mWatch = -1;
    bool mRead = false;
};

}  // namespace vxTest
