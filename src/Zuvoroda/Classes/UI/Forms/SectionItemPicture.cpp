/*
 * Holds a picture either as received base64 text with its bytes or as an image made here, and
 * converts between them when asked. Received text is returned unchanged by text() and drawn later
 * through the application delegate; a made image is encoded and scaled on the spot.
 */
#include "Zuvoroda/Classes/UI/Forms/SectionItemPicture.h"

#include "Apps/Plasmor/Qt/scpAppDelegate.h"

#include <QBuffer>
#include <QLabel>

SectionItemPicture SectionItemPicture::fromText(const QJsonValue& text)
{
    SectionItemPicture picture;
    if (!text.isString())
        return picture;
    picture.mText = text.toString();
    // The bytes, not the text, decide isNull(): text that decodes to nothing counts as no picture.
    picture.mBytes = QByteArray::fromBase64(picture.mText.toLatin1());
    return picture;
}

std::optional<QString> SectionItemPicture::text() const
{
    if (!mBytes.isEmpty())
        return mText;
    if (mMade.isNull())
        return std::nullopt;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    mMade.save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}

void SectionItemPicture::show(QLabel* view, const QTransform& transform) const
{
    if (!view)
        return;
    if (isNull()) {
        view->setPixmap({});
        return;
    }
    if (!mMade.isNull()) {
        view->setPixmap(QPixmap::fromImage(
            mMade.transformed(transform).scaled(view->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        return;
    }
    // Emptied first, so a reused label does not show another row's picture while this one is
    // pending.
    view->setPixmap({});
    scpAppDelegate* app = scpAppDelegate::appDelegate();
    if (!app)
        return;
    if (transform.isIdentity())
        app->showPictureOfBytes(mBytes, view);
    else
        app->showPictureOfBytes(mBytes, view,
                                [transform](const QImage& picture) { return picture.transformed(transform); });
}
