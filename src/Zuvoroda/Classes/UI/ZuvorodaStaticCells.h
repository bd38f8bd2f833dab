// The cells of the storefront's static tables (settings, billing): a plain
// label row, a row with a control beside its label, and segmented choices
// drawn for a light table.
#pragma once

#include "Components/Qt/Utilities/uiTableView.h"

#include <QString>
#include <QStringList>

#include <functional>

class SegmentedControl;

uiTableViewCell* zuvorodaLabelCell(uiTableView& table, const QString& identifier, const QString& text,
                                   uiTableViewCellAccessoryType accessory = uiTableViewCellAccessoryType::None);
/// The cell of `identifier`; a new one gets `makeControl`'s control beside
/// `label`.
uiTableViewCell* zuvorodaControlCell(uiTableView& table, const QString& identifier, const QString& label,
                                     const std::function<QWidget*(QWidget* parent)>& makeControl);
SegmentedControl* zuvorodaSegments(QWidget* parent, const QStringList& titles);
