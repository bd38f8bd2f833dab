/*
 * Looks a row icon up in a table of disc colours and signs, then paints the disc and centres the
 * sign on it in white. An image is painted anew at each call; only the table is kept.
 */
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornLocalMenuPictures.h"

#include <QHash>
#include <QPainter>

namespace {

// What tells one icon from another; size, font and layout are shared by them all.
struct Sign {
    QColor disc;
    QString text;
};

}  // namespace

QImage vornLocalMenuPicture(const QString& name)
{
    // Built on the first call and kept for the life of the program. A new icon needs only an entry
    // here.
    static const QHash<QString, Sign> signs{
        {QStringLiteral("Card_Icon_Open_ReturnToWorkspace.png"), {QColor(60, 140, 220), QStringLiteral("\u25B6")}},
        {QStringLiteral("Card_Icon_Duplicate.png"), {QColor(110, 112, 120), QStringLiteral("\u2750")}},
        {QStringLiteral("Card_Icon_Delete.png"), {QColor(168, 32, 36), QStringLiteral("\u2715")}},
        {QStringLiteral("Card_Icon_NewFromSkeleton.png"), {QColor(90, 150, 90), QStringLiteral("\u21BA")}},
        {QStringLiteral("Card_Icon_ShareModel.png"), {QColor(200, 120, 40), QStringLiteral("+")}},
        {QStringLiteral("Card_Icon_UploadToCloud.png"), {QColor(70, 110, 170), QStringLiteral("\u2191")}},
        {QStringLiteral("Card_Icon_SendExport.png"), {QColor(130, 90, 170), QStringLiteral("\u2709")}},
        {QStringLiteral("Card_Icon_3dPrint.png"), {QColor(40, 150, 150), QStringLiteral("3D")}},
        {QStringLiteral("Card_Icon_Gallery.png"), {QColor(110, 112, 120), QStringLiteral("\u25A6")}},
        {QStringLiteral("Card_Icon_SaveBlue.png"), {QColor(60, 140, 220), QStringLiteral("\u2193")}},
        {QStringLiteral("Card_Icon_SaveCopy.png"), {QColor(110, 112, 120), QStringLiteral("\u2193+")}},
        {QStringLiteral("Card_Icon_DownloadBlue.png"), {QColor(60, 140, 220), QStringLiteral("\u2913")}},
    };
    // An unknown name leaves before anything is painted.
    const auto found = signs.constFind(name);
    if (found == signs.cend())
        return {};
    QImage picture(30, 30, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(found->disc);
    // The disc spans 1 to 29 of 30, which leaves a pixel all round for its smoothed edge.
    painter.drawEllipse(QRectF(1, 1, 28, 28));
    painter.setPen(Qt::white);
    QFont font = painter.font();
    // A size in pixels keeps the sign in proportion to the disc; one in points would vary with the
    // resolution.
    font.setPixelSize(14);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, found->text);
    return picture;
}
