// LocalDetailsMenuViewController, the project card's menu of a local project
// or of an item of the member's private cloud area.
#pragma once

#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornDetailsPanel.h"

#include <QList>

class QLabel;
class QPushButton;

/// One column of entries, chosen by the card's state: the browser's list
/// (state 1), the workspace's (state 2) or the private cloud item's (state
/// 6). While an entry runs the menu takes no touches; the entry's action
/// gives them back when it ends without closing the card.
class LocalDetailsMenuViewController : public VornDetailsPanel {
public:
    explicit LocalDetailsMenuViewController(VornDetailsViewController& card);

    /// The column of entries.
    QWidget* localTableView() const { return mLocalTableView; }
    /// The picture of a private cloud item.
    QLabel* myCornerFullImageView() const { return mMyCornerFullImageView; }
    /// Rebuilds the entries for the card's state.
    void setLocalMenuOptions();
    /// Opens a local project, or downloads a cloud item and opens it.
    void editModel() override;

private:
    void addEntry(const QString& title, std::function<void()> action);

    QWidget* mLocalTableView;
    QLabel* mMyCornerFullImageView;
    QList<QPushButton*> mEntries;
};
