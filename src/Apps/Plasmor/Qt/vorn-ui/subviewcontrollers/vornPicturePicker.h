// vornAskForPictureFile, vornPickPicture, vornAddPickedPicture,
// vornConfirmPictureRemoval and vornShowThumbnailLater: the user's own
// pictures in the rooms' folders.
#pragma once

#include <QImage>

#include <functional>

class HierarchyCell;
class QWidget;
class akResourceImage;
class akUserTextures;

/// Answers the file of the picture the user chose, empty when cancelled.
using vornPictureFileChooser = std::function<QString(QWidget* parent)>;

/// The file dialog over `parent`, titled `title`, offering the files
/// `filter` names: one to open, or, with a `saveAs` name, one to save that
/// name in. It opens in the user's pictures folder, made when missing (a
/// dialog given a folder that is not there opens in the working folder), and
/// once it has gone the window `parent` shows in has the keyboard again.
/// Answers the chosen file, empty when cancelled.
QString vornAskForPictureFile(QWidget* parent, const QString& title, const QString& filter,
                              const QString& saveAs = {});

/// The picture from source 0, the user's picture files, chosen through
/// `chooser` or, without one, the file dialog. Null when the user cancels,
/// and, after an alert that says why, for a file that is no readable picture
/// and for source 1, the camera, which a desktop does not have.
QImage vornPickPicture(QWidget* parent, int source, const vornPictureFileChooser& chooser);

/// How a picked picture larger than the library takes is made smaller:
/// fitted and centred on a square canvas of the largest side, or scaled to
/// fit that square, keeping its scaled size.
enum class vornPickedFit { SquareCanvas, ScaledSize };

/// Keeps a picked picture in `library`, no larger than `largest` on its
/// longer side, with a thumbnail of 100 pixels. A picture the library cannot
/// store is told of in an alert and answers an image without a name.
akResourceImage vornAddPickedPicture(QWidget* parent, const akUserTextures& library, const QImage& picture,
                                     qreal largest, vornPickedFit fit);

/// Asks whether to remove a picture from `folder` and runs `remove` on
/// "Remove"; "Cancel" keeps it.
void vornConfirmPictureRemoval(QWidget* parent, const QString& folder, std::function<void()> remove);

/// Shows the thumbnail of `image`, `size` pixels on its longer side, in the
/// cell through `show` once it is decoded off the main thread
/// (akResourceImage::thumbnailWithSizeLater): a library may hold thumbnails
/// that take long to decode. Only a cell that still stands for the image
/// then, and has not been given another since, takes it.
void vornShowThumbnailLater(HierarchyCell& cell, const akResourceImage& image, int size,
                            std::function<void(HierarchyCell&, const QImage&)> show);
/// The cell stands for no image: a thumbnail on its way is not shown.
void vornForgetThumbnail(HierarchyCell& cell);
