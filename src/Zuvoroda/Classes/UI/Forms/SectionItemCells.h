// The cells of the form rows: every row's cell shows its caption over the
// optional marker at the left, and the row's controls to their right.
#pragma once

#include <QObject>
#include <QString>

class QBoxLayout;
class uiTableView;
class uiTableViewCell;

/// View tags every form cell shares.
constexpr int captionTag = 1;
constexpr int optionalMarkerTag = 1000;

/// A new cell under `identifier` with the caption label (tag 1) and the
/// optional marker (tag 1000); the row's controls go into `formCellControls`.
uiTableViewCell* makeFormCell(const QString& identifier);
/// Where a form cell's maker puts the row's controls, right of the caption.
QBoxLayout* formCellControls(uiTableViewCell& cell);

/// Connects `signal` to the row that fills a cell now, cutting the calls
/// to the row that filled the reused cell before.
template <typename Sender, typename Signal, typename Functor>
void reconnect(Sender* sender, Signal signal, const QObject* item, Functor functor)
{
    QObject::disconnect(sender, signal, nullptr, nullptr);
    QObject::connect(sender, signal, item, std::move(functor));
}
