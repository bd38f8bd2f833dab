// DashboardPictures, the browser's artwork, drawn in code.
#pragma once

#include <QIcon>
#include <QPixmap>

/// Each picture is drawn once and kept. Main thread only.
namespace DashboardPictures {

enum GalleryIconKind { Device, Cloud };

/// The header buttons' frame ("Gallery_Header_NavButtonFrameOverlay").
QIcon navButtonFrameOverlay();
/// The filter's device and cloud pictures, bright when active.
QIcon galleryIcon(GalleryIconKind kind, bool active);
QPixmap logo();
QPixmap emptyGalleryLogo();
/// The compact layout's bottom panel, 768 by 220.
QPixmap bottomPanel();

}  // namespace DashboardPictures
