// VornDashboardPictures, the browser's named pictures, drawn in code.
#pragma once

#include <QImage>
#include <QString>

/// The 180 x 180 point pictures the browser names: "Gallery_Model_Background_180.png" (the
/// backdrop of a project's picture), "Gallery_Header_CreateNewSymbol.png" (a plus sign),
/// "LaunchGallery_DefaultModel_MyProjects.png" and
/// "LaunchGallery_DefaultModel_Community.png" (the header buttons' pictures when no project gives
/// one), "Gallery_Icon_ProfileLoggedOut.png" (the sign-in button while no member is signed in).
/// Another name gives a null image.
QImage vornDashboardPicture(const QString& name);
