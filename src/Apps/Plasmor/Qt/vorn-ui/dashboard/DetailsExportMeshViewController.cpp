#include "Apps/Plasmor/Qt/vorn-ui/dashboard/DetailsExportMeshViewController.h"

#include "Apps/Plasmor/Qt/vorn-ui/VornDetailsViewController.h"
#include "Components/Qt/Utilities/uiApplicationUtilities.h"
#include "Components/Qt/Utilities/uiComponentStyle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

DetailsExportMeshViewController::DetailsExportMeshViewController(VornDetailsViewController& card)
    : VornDetailsPanel(card), mFileNameField(new QLineEdit(this)), mResultLabel(new QLabel(this))
{
    auto* heading = new QLabel(QStringLiteral("Export Mesh"), this);
    heading->setGeometry(16, 16, width() - 32, 32);
    heading->setStyleSheet(QStringLiteral("color: white; font-size: 22px; font-weight: bold"));
    const QString stem = QFileInfo(card.localAsset().filename()).completeBaseName();
    mFileNameField->setText((stem.isEmpty() ? QStringLiteral("Vexling") : stem) + QStringLiteral(".zip"));
    mFileNameField->setGeometry(16, 64, width() - 32, 36);

    const auto button = [this](const QString& title, int y) {
        auto* entry = new QPushButton(title, this);
        entry->setObjectName(title);
        entry->setGeometry((width() - 260) / 2, y, 260, 44);
        entry->setFocusPolicy(Qt::NoFocus);
        entry->setStyleSheet(QStringLiteral("QPushButton { color: white; border: 1px solid #1b1c1f; border-radius: 8px;"
                                            " background: #3a3b40; } QPushButton:pressed { background: #2c6ad8; }"));
        uiComponentStyle::decorateButtonText(*entry, 1);
        return entry;
    };
    connect(button(QStringLiteral("Export"), 116), &QPushButton::clicked, this, [this] {
        if (VornDetailsViewController* card = detailsDelegate())
            card->exportMeshWithFileName(mFileNameField->text(), false);
    });
    connect(button(QStringLiteral("Cancel"), 174), &QPushButton::clicked, this, [this] {
        if (VornDetailsViewController* card = detailsDelegate())
            card->popSubVC();
    });
    mResultLabel->setGeometry(16, 232, width() - 32, 96);
    mResultLabel->setWordWrap(true);
    uiComponentStyle::decorateLabelText(*mResultLabel, 2);
}

// Shared with the user as a file of the downloads folder, replacing one of the same name.
void DetailsExportMeshViewController::exportZipSavediTunes(const QString& path)
{
    const QString downloads = uiApplicationUtilities::downloadDirectory();
    const QString destination = downloads.isEmpty() ? QString() : QDir(downloads).filePath(QFileInfo(path).fileName());
    QFile::remove(destination);
    if (destination.isEmpty() || !QFile::rename(path, destination)) {
        mResultLabel->setText(QStringLiteral("The archive could not be moved to the downloads folder. It is at\n%1")
                                  .arg(QDir::toNativeSeparators(path)));
        return;
    }
    mResultLabel->setText(QStringLiteral("Exported to\n%1").arg(QDir::toNativeSeparators(destination)));
}
