// VornDetailsPanel, what every panel of the project card's right side shares.
#pragma once

#include <QPointer>
#include <QWidget>

class VornDetailsViewController;

/// A panel the card shows by its state; it reaches back into the card
/// through `detailsDelegate`, which is null once the card has gone. The card
/// owns the panel it shows. Main thread only.
class VornDetailsPanel : public QWidget {
public:
    explicit VornDetailsPanel(VornDetailsViewController& card);

    VornDetailsViewController* detailsDelegate() const { return mDetailsDelegate; }
    /// Opens the item the card shows, downloading it first when it lies in
    /// the community; nothing for a panel that opens nothing.
    virtual void editModel() {}

private:
    QPointer<VornDetailsViewController> mDetailsDelegate;
};
