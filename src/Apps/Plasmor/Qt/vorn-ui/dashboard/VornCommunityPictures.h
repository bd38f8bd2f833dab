// VornCommunityPictures, the community card's named pictures, drawn in code.
#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

/// "NoImageFallback" (an artist without a picture of their own),
/// "Card_Follow" and "Card_Unfollow" (the follow button's backgrounds) and
/// "Gallery_Model_Background_600.png" (the backdrop an upload's second
/// thumbnail is drawn over, 600 x 600), and the action rows' icons
/// "Card_Icon_Like.png", "Card_Icon_Like_Active.png",
/// "Card_Icon_Comment.png", "Card_Icon_ShareSocial.png",
/// "Card_Icon_Flag.png" and "Card_Icon_Download.png". Another name gives a null image.
QImage vornCommunityPicture(const QString& name);

/// Where an asset's large picture is fetched from: its address with every
/// backslash turned into a slash.
QString vornLargePictureAddress(const QString& largeThumbnail);

/// The large picture as the card's left side shows it: scaled to fit a
/// 512 x 512 canvas, centred, then cut to the 384 x 512 at x 64, y 0.
QImage vornCardLeftPicture(const QImage& picture);
/// That canvas, in points: the large picture is fetched to fit it.
inline constexpr QSizeF vornCardPictureBox(512, 512);
