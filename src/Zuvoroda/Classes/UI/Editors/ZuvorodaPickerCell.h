// The row of both pickers: a thumbnail and a name, found by view tag.
#pragma once

#include <QString>

#include <optional>

class QLabel;
class uiTableView;
class uiTableViewCell;

namespace ZuvorodaPickerCell {

constexpr int imageTag = 1;
constexpr int textTag = 2;
/// The most entries a picker takes from one reply: a hostile one may list
/// any number.
constexpr int maximumRows = 200;

/// Dequeued from `table` under `identifier`, or made new.
uiTableViewCell* dequeue(uiTableView& table, const QString& identifier);
QLabel* image(const uiTableViewCell& cell);
QLabel* text(const uiTableViewCell& cell);
/// The text and its opacity; no picture.
void setText(uiTableViewCell& cell, const QString& text, qreal alpha = 1.0);
/// The picture from the address, asked for when the row is first drawn;
/// the client's placeholder meanwhile or without one.
void setImageURL(uiTableViewCell& cell, const std::optional<QString>& url);

}  // namespace ZuvorodaPickerCell
