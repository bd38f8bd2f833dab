// VornProfilePictures, the member profile's named pictures, drawn in code.
#pragma once

#include <QImage>
#include <QString>

/// "Card_Profile_FloatingStrip" (the backdrop of every other row, 385 x 62
/// points) and the activity marks "Card_Profile_NotificationOfFollow",
/// "Card_Profile_NotificationOfComment", "Card_Profile_NotificationOfLike"
/// and "Card_Profile_NotificationOfFeatured" (20 x 20). Another name gives a
/// null image.
QImage vornProfilePicture(const QString& name);
