#include "Zuvoroda/Classes/UI/Forms/SectionItemCells.h"

#include "Components/Qt/Utilities/uiTableView.h"
#include "Components/Qt/Utilities/uiViewTag.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

uiTableViewCell* makeFormCell(const QString& identifier)
{
    auto* cell = new uiTableViewCell(identifier);
    QWidget* content = cell->contentView();
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(12, 4, 12, 4);
    auto* captions = new QVBoxLayout;
    captions->setSpacing(2);
    auto* caption = new QLabel(content);
    uiSetTag(caption, captionTag);
    auto* marker = new QLabel(content);
    uiSetTag(marker, optionalMarkerTag);
    QFont small = marker->font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    marker->setFont(small);
    marker->setForegroundRole(QPalette::PlaceholderText);
    marker->hide();
    captions->addStretch(1);
    captions->addWidget(caption);
    captions->addWidget(marker);
    captions->addStretch(1);
    row->addLayout(captions, 1);
    auto* controls = new QHBoxLayout;
    row->addLayout(controls, 2);
    return cell;
}

QBoxLayout* formCellControls(uiTableViewCell& cell)
{
    auto* row = static_cast<QBoxLayout*>(cell.contentView()->layout());
    return static_cast<QBoxLayout*>(row->itemAt(1)->layout());
}
