/*
 * Lets the user name a zip archive of a mesh and choose to email it or save it to Downloads. A tap
 * on a row checks the name and asks the card to export; the finished archive's path then enters
 * through exportZipSavedEmail or exportZipSavediTunes. The Downloads route may loop through the
 * overwrite and rename alerts before moveArchive runs. No member remembers the archive, so its
 * current path is handed from step to step. A failed move ends in archiveKept, which tells the
 * user where the file still is, and a delivered one turns Cancel into Done.
 */
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/DetailsExportMeshViewController.h"

#include "Apps/Plasmor/Qt/ui/Help/uiHelpResources.h"
#include "Apps/Plasmor/Qt/ui/Help/uiHelpViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornDetailsViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornFontManager.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornCardTextCell.h"
#include "Components/Qt/OverlayView/BlockAlertFieldsView.h"
#include "Components/Qt/OverlayView/BlockAlertView.h"
#include "Components/Qt/Utilities/uiComponentStyle.h"
#include "Components/Qt/ZelkDashboard/DetailsViewCell.h"
#include "Framework/Platform/Mail/akMail.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// This is the title of the Downloads alerts. The row's text in the table below is a separate
// literal, so a change of wording has to be made in both.
const QString saveToDownloads = QStringLiteral("Save to Downloads");

// "Card_Icon_Email.png": a white envelope.
QPixmap emailIcon()
{
    QImage picture(60, 60, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawRoundedRect(QRectF(6, 14, 48, 34), 4, 4);
    painter.drawPolyline(QPolygonF({QPointF(8, 17), QPointF(30, 34), QPointF(52, 17)}));
    return QPixmap::fromImage(picture);
}

// In the place of "Card_Icon_iTunes.png": a white arrow down into a tray, in a ring.
QPixmap downloadsIcon()
{
    QImage picture(60, 60, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // With a pen 4 wide, a ring from 4 to 56 paints from 2 to 58 and so stays inside the picture
    // of 60.
    painter.drawEllipse(QRectF(4, 4, 52, 52));
    painter.drawLine(QPointF(30, 15), QPointF(30, 36));
    painter.drawPolyline(QPolygonF({QPointF(21, 28), QPointF(30, 37), QPointF(39, 28)}));
    painter.drawPolyline(QPolygonF({QPointF(18, 38), QPointF(18, 44), QPointF(42, 44), QPointF(42, 38)}));
    return QPixmap::fromImage(picture);
}

// The icon is a function rather than a pixmap, because a QPixmap cannot be made before the
// application object exists, and the table can then be constexpr.
struct RowDefinition {
    QPixmap (*icon)();
    const char* text;
};
// The position in this table is the row number that makeCell and didSelectRow compare with the row
// constants, so the order must match them.
constexpr RowDefinition rows[] = {{emailIcon, "Email File"}, {downloadsIcon, "Save to Downloads"}};

QColor rowBackground(int row)
{
    // Row 0 gets a dark tint at 40 percent opacity and row 1 stays clear.
    return row % 2 == 0 ? QColor::fromRgbF(52.0f / 255.0f, 0.2f, 0.2f, 0.4f) : QColor(Qt::transparent);
}

// The folder as the user knows it: the home folder as "~".
QString shownFolder(const QString& folder)
{
    const QString home = QDir::homePath();
    // With the home folder /home/user, /home/user/Downloads gives "Downloads" and is shown as
    // "~/Downloads", and the home folder itself gives "." and is shown as "~". A path such as
    // /srv/files starts with ".." and is shown in full. A home at the root is left out, since
    // every path would lie inside it.
    const QString relative = QDir(home).relativeFilePath(folder);
    if (home != QDir::rootPath() && !relative.startsWith(QLatin1String("..")))
        return QDir::toNativeSeparators(relative == QLatin1String(".") ? QStringLiteral("~")
                                                                      : QStringLiteral("~/") + relative);
    return QDir::toNativeSeparators(folder);
}

// One line of the alert with the names the panel offers (a project's is 18
// digits); the folder comes first, so a longer name wraps after it.
QString savedMessage(const QString& destination)
{
    const QFileInfo saved(destination);
    // Both values go into one arg() call, so a folder or file name that itself contains "%1" or
    // "%2" is left as it is.
    return QStringLiteral("The mesh is saved in %1 as \"%2\".").arg(shownFolder(saved.path()), saved.fileName());
}

// The mail program names an attachment after its file: one of another name
// moves into a folder of its own under the name it is sent as.
QString attachmentNamed(const QString& path, const QString& name)
{
    // An empty result means failure, and the archive is then still at its old path. On success the
    // old path is no longer valid, unless the name already matched and nothing moved.
    if (QFileInfo(path).fileName() == name)
        return path;
    // Until auto-removal is turned off below, the folder deletes itself on return, so a failed
    // rename leaves no empty folder behind.
    QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("plasmor-mail-XXXXXX")));
    if (!folder.isValid())
        return {};
    const QString attachment = folder.filePath(name);
    if (!QFile::rename(path, attachment))
        return {};
    // The mail program reads it after we hand it on.
    folder.setAutoRemove(false);
    return attachment;
}

}  // namespace

DetailsExportMeshViewController::DetailsExportMeshViewController(VornDetailsViewController& card)
    : VornDetailsPanel(card), mExportFileName(new QLineEdit(this)),
      mExportFileNameBackground(vornMakeCardTextCellBackground(this)),
      mExportMeshHeader(new QLabel(QStringLiteral("Export Mesh"), this)), mNameMessage(new QLabel(this)),
      mCancelButton(new QPushButton(QStringLiteral("Cancel"), this))
{
    const int w = width();
    mExportMeshHeader->setGeometry(16, 16, w - 32, 32);
    VornFontManager::sharedInstance().decorateLabelText(*mExportMeshHeader, 3);

    mExportFileNameBackground->setGeometry(16, 60, w - 32, 44);
    // Lowering the background keeps it under the line edit, whichever of the two was created
    // first.
    mExportFileNameBackground->lower();
    // Only the last extension is cut: "robot.v2.abc" offers "robot.v2.zip". A project without a
    // file name offers "Vexling.zip".
    const QString stem = QFileInfo(card.localAsset().filename()).completeBaseName();
    mExportFileName->setText((stem.isEmpty() ? QStringLiteral("Vexling") : stem) + QStringLiteral(".zip"));
    mExportFileName->setGeometry(30, 66, w - 60, 32);
    mExportFileName->setFrame(false);
    mExportFileName->setStyleSheet(QStringLiteral("background: transparent; color: black;"));
    // Return only gives up the focus; the export starts from a row.
    connect(mExportFileName, &QLineEdit::returnPressed, mExportFileName, &QWidget::clearFocus);
    // textEdited fires for the user's typing and not for setText(), so a complaint about the name
    // goes away at the first correction.
    connect(mExportFileName, &QLineEdit::textEdited, mNameMessage, &QWidget::hide);

    mNameMessage->setGeometry(16, 106, w - 32, 40);
    mNameMessage->setWordWrap(true);
    mNameMessage->setStyleSheet(QStringLiteral("color: rgb(255, 150, 140);"));
    mNameMessage->hide();

    for (int row = 0; row < RowCount; ++row)
        mCells[row] = makeCell(row);

    mCancelButton->setObjectName(QStringLiteral("Cancel"));
    // The 156 is the top of the first row, as in makeCell, so the two must change together to keep
    // the button 24 below the last row.
    mCancelButton->setGeometry((w - 200) / 2, 156 + RowCount * rowHeight + 24, 200, 44);
    mCancelButton->setFocusPolicy(Qt::NoFocus);
    mCancelButton->setStyleSheet(
        QStringLiteral("QPushButton { color: white; border: 1px solid #1b1c1f; border-radius: 8px;"
                       " background: #3a3b40; } QPushButton:pressed { background: #2c6ad8; }"));
    uiComponentStyle::decorateButtonText(*mCancelButton, 1);
    connect(mCancelButton, &QPushButton::clicked, this, [this] { exportMeshCancel(); });
}

DetailsViewCell* DetailsExportMeshViewController::makeCell(int row)
{
    auto* cell = new DetailsViewCell(this);
    cell->setObjectName(QLatin1String(rows[row].text));
    cell->setGeometry(0, 156 + row * rowHeight, width(), rowHeight);
    VornFontManager::sharedInstance().decorateLabelText(*cell->detailsLabel(), 2);
    cell->detailsCounterContainer()->hide();
    QPalette palette = cell->detailsBackground()->palette();
    palette.setColor(QPalette::Window, rowBackground(row));
    cell->detailsBackground()->setPalette(palette);
    cell->detailsImage()->setPixmap(rows[row].icon());
    cell->detailsLabel()->setText(QLatin1String(rows[row].text));
    // The row takes the tap, except on its help button.
    for (QWidget* part : cell->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    // With its parts transparent to the mouse, the cell itself receives press and release, and
    // this filter turns them into a selection.
    cell->installEventFilter(this);
    if (row == SendToITunesRow) {
        // The help button is made after the loop above; made earlier, it would be transparent to
        // the mouse too and a click on it would select the row.
        auto* help = new QPushButton(cell);
        help->setObjectName(QStringLiteral("Inscreen_Help_InfoIcon.png"));
        help->setFlat(true);
        help->setFocusPolicy(Qt::NoFocus);
        help->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"));
        help->setIcon(uiHelpResources::image(QStringLiteral("Inscreen_Help_InfoIcon.png")));
        help->setIconSize(QSize(rowHeight, rowHeight) * 0.6);
        // The button is a square as high as the row at its right end, so the whole square opens
        // the help, not just the smaller icon.
        help->setGeometry(cell->width() - rowHeight, 0, rowHeight, rowHeight);
        connect(help, &QPushButton::clicked, this, [this] { iTunesHelpTapped(); });
        mHelpButton = help;
    }
    return cell;
}

bool DetailsExportMeshViewController::eventFilter(QObject* watched, QEvent* event)
{
    // The position found in mCells doubles as the row number.
    const auto found = std::find(mCells.begin(), mCells.end(), watched);
    if (found == mCells.end())
        return VornDetailsPanel::eventFilter(watched, event);
    // The press is consumed without acting on it; the choice is made on release.
    if (event->type() == QEvent::MouseButtonPress)
        return true;
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* release = static_cast<QMouseEvent*>(event);
        // Qt sends the release to the widget that was pressed even when the pointer has left it,
        // so sliding off the row before letting go cancels the tap.
        if (release->button() == Qt::LeftButton && (*found)->rect().contains(release->position().toPoint()))
            didSelectRow(int(found - mCells.begin()));
        return true;
    }
    return false;
}

QString DetailsExportMeshViewController::fileNameProblem(const QString& name)
{
    // An empty result means the name is acceptable. "." and ".." are refused because they name
    // folders.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("Enter a name for the file.");
    // A separator would put the file in another folder, as "../a.zip" does, and a null character
    // would end the path early in system calls. Both slashes are refused on every platform.
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(QChar(0)))
        return QStringLiteral("A file name cannot hold \"/\" or \"\\\".");
    return {};
}

QString DetailsExportMeshViewController::archiveName(const QString& path)
{
    // The last extension is replaced, or one is added: "robot.v2.zip" stays the same and "robot"
    // becomes "robot.zip".
    return QFileInfo(path).completeBaseName() + QStringLiteral(".zip");
}

void DetailsExportMeshViewController::didSelectRow(int row)
{
    const QString name = mExportFileName->text();
    const QString problem = fileNameProblem(name);
    // The text is set on a good name as well, which clears an earlier complaint. The export starts
    // only with an acceptable name and a card that still exists.
    mNameMessage->setText(problem);
    mNameMessage->setVisible(!problem.isEmpty());
    VornDetailsViewController* card = detailsDelegate();
    if (problem.isEmpty() && card)
        card->exportMeshWithFileName(name, row == EmailFileRow);
}

void DetailsExportMeshViewController::exportMeshCancel()
{
    if (VornDetailsViewController* card = detailsDelegate())
        card->popSubVC();
}

void DetailsExportMeshViewController::iTunesHelpTapped()
{
    uiHelpViewController::presentHelpTopicWithId(QStringLiteral("ManageExport"), this);
}

void DetailsExportMeshViewController::exportZipSavediTunes(const QString& path)
{
    // Where a desktop user looks for what they saved, and reaches it in a
    // file manager; made on a fresh home.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // mkpath() also succeeds when the folder is already there. On failure the archive has not been
    // touched, so its path is still right for the message.
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        archiveKept(saveToDownloads, path);
        return;
    }
    const QString destination = QDir(folder).filePath(archiveName(path));
    const QFileInfo taken(destination);
    // exists() follows links and is false for one whose target is missing, yet the name is taken
    // all the same; isSymLink() catches that case.
    if (taken.exists() || taken.isSymLink())
        askOverwriteOrRename(path, destination);
    else
        moveArchive(path, destination);
}

void DetailsExportMeshViewController::askOverwriteOrRename(const QString& path, const QString& destination)
{
    // The alert goes with the panel, so its answers always find it.
    showBlockAlertView(
        this, saveToDownloads,
        QStringLiteral("File named \"%1\" already exists in your Downloads folder. Do you want to rename "
                       "new file or overwrite existing one?")
            .arg(QFileInfo(destination).fileName()),
        QStringLiteral("Rename"), [this, path] { askNewName(path, QString()); }, QStringLiteral("Overwrite"),
        [this, path, destination] {
            // The old file has to go first, because QFile::rename() does not replace an existing
            // one. It is removed only after the user has chosen Overwrite.
            if (QFile::remove(destination))
                moveArchive(path, destination);
            else
                archiveKept(saveToDownloads, path);
        });
}

void DetailsExportMeshViewController::askNewName(const QString& path, const QString& problem)
{
    // A refused name opens the same alert again with the reason under the prompt, so this repeats
    // until the name is accepted or the user cancels. Cancel has no action, and the archive stays
    // at its path.
    auto save = [this, path](const QStringList& texts) {
        // value(0) gives an empty string for an empty list, which fileNameProblem then refuses.
        const QString name = texts.value(0);
        const QString refused = fileNameProblem(name);
        if (!refused.isEmpty()) {
            askNewName(path, refused);
            return;
        }
        // The archive is renamed where it lies and then sent through the whole Downloads check
        // again, so the new name is tested for a clash too. Typing "robot2" for /tmp/robot.zip
        // gives /tmp/robot2, which arrives in Downloads as "robot2.zip".
        const QString renamed = QFileInfo(path).dir().filePath(name);
        // An unchanged name skips the rename, which would fail because the target exists.
        if (renamed != path && !QFile::rename(path, renamed)) {
            archiveKept(saveToDownloads, path);
            return;
        }
        exportZipSavediTunes(renamed);
    };
    const QString message =
        problem.isEmpty() ? QStringLiteral("Enter new file name") : QStringLiteral("Enter new file name\n") + problem;
    showBlockAlertFieldsView(this, saveToDownloads, message, {{QString(), QFileInfo(path).completeBaseName()}}, 0,
                             QStringLiteral("Cancel"), {}, QStringLiteral("Save"), std::move(save));
}

void DetailsExportMeshViewController::moveArchive(const QString& path, const QString& destination)
{
    // A file that took this name after the check makes the rename fail instead of being
    // overwritten, and the user is told where the archive remains.
    if (!QFile::rename(path, destination)) {
        archiveKept(saveToDownloads, path);
        return;
    }
    archiveDelivered();
    // The export would otherwise end without a word of where the file went.
    showBlockAlertView(this, saveToDownloads, savedMessage(destination), QStringLiteral("OK"));
}

void DetailsExportMeshViewController::exportZipSavedEmail(const QString& path)
{
    // Asked before anything is moved, so without a mail program the archive stays where it was.
    if (!akMail::canSendMail()) {
        unableToSendEmail();
        return;
    }
    // A name typed without an extension is given ".zip" here, so the recipient gets a file that is
    // recognised as an archive.
    const QString attachment = attachmentNamed(path, archiveName(path));
    if (attachment.isEmpty()) {
        archiveKept(QStringLiteral("Email File"), path);
        return;
    }
    akMail::compose({{}, {}, {attachment}}, this, [this](bool handedOn) {
        if (handedOn)
            archiveDelivered();
        else
            unableToSendEmail();
    });
}

// Nothing is left to cancel.
void DetailsExportMeshViewController::archiveDelivered()
{
    // Only the label changes: the button still runs exportMeshCancel, which closes the panel.
    mCancelButton->setText(QStringLiteral("Done"));
}

void DetailsExportMeshViewController::unableToSendEmail()
{
    // Shown both when no mail can be sent at all and when handing the message over fails.
    showBlockAlertView(this, QStringLiteral("Unable to Send Email"),
                       QStringLiteral("This device is not configured to send email"), QStringLiteral("Cancel"));
}

void DetailsExportMeshViewController::archiveKept(const QString& title, const QString& path)
{
    // The path given must be where the file is now. Callers pass the one from before the failed
    // step, which holds because a failed rename leaves the file in place.
    showBlockAlertView(
        this, title,
        QStringLiteral("The archive could not be moved. It is still at\n%1").arg(QDir::toNativeSeparators(path)),
        QStringLiteral("OK"));
}
