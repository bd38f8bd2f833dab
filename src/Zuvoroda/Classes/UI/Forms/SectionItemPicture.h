// SectionItemPicture, a picture a row keeps with its operation: PNG bytes in
// base64 text, as the print service sent them or as this device made them.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QJsonValue>
#include <QString>
#include <QTransform>

#include <optional>

class QLabel;

/// The service's picture is kept as its text came and is never decoded on
/// the main thread: it is shown through the remote pictures, decoded on
/// their workers at the size it is drawn within their budget, and given back
/// to the service unchanged. A picture made on this device (a pick, an
/// editor's drawing) is kept as it is. Main thread only.
class SectionItemPicture {
public:
    SectionItemPicture() = default;
    /// A picture made on this device; a null picture is none.
    SectionItemPicture(const QImage& made) : mMade(made) {}

    /// The picture of an operation's text; none for anything but text.
    static SectionItemPicture fromText(const QJsonValue& text);

    bool isNull() const { return mBytes.isEmpty() && mMade.isNull(); }

    /// The text the operation keeps: the service's as it came, a picture
    /// made here encoded as PNG; none without a picture.
    std::optional<QString> text() const;

    /// Puts the picture into `view`, fitted inside it, `transform` applied
    /// first; none empties it. The service's comes later, never enlarged.
    void show(QLabel* view, const QTransform& transform = {}) const;

private:
    QString mText;
    QByteArray mBytes;
    QImage mMade;
};
