/*
 * Builds a member's profile sheet at fixed positions: picture, name, counts and sign-out button in
 * a left column 256 wide, a table filling the 512 to its right. Name and picture are kept both as
 * values and in their labels, and the setters update the two together. Signing out is left to a
 * virtual hook, and the table gets no model here.
 */
#include "Components/Qt/ZelkDashboard/ProfileViewController.h"

#include "Components/Qt/Utilities/uiPlainText.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QTableView>
#include <QToolButton>

namespace {

QLabel* label(QWidget* parent, const QRect& frame, int pixelSize, const QString& text = {})
{
    // Members' names among them.
    QLabel* view = uiPlainLabel(text, parent);
    view->setGeometry(frame);
    QFont font(QStringLiteral("Avenir"));
    font.setPixelSize(pixelSize);
    view->setFont(font);
    view->setStyleSheet(QStringLiteral("color: white;"));
    return view;
}

}  // namespace

ProfileViewController::ProfileViewController(QWidget* parent)
    : QWidget(parent), mSignOutButton(new QToolButton), mDataTableView(new QTableView),
      mLeftSideProfileView(new QWidget(this)), mRightSideProfileView(new QWidget(this))
{
    resize(768, 1024);
    // A card's ground, lighter than the browser's under it.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(44, 46, 52));
    setPalette(palette);

    mLeftSideProfileView->setGeometry(0, 0, 256, 1024);
    mRightSideProfileView->setGeometry(256, 0, 512, 1024);
    mProfilePicture = new QLabel(mLeftSideProfileView);
    mProfilePicture->setGeometry(48, 48, 160, 160);
    mProfilePicture->setScaledContents(true);
    mUserName = label(mLeftSideProfileView, QRect(16, 220, 224, 32), 20);
    mUserName->setAlignment(Qt::AlignCenter);
    // The counts form two columns 104 wide, at 16 to 120 and 136 to 240, each with its caption
    // directly below, starting at 312 where the number ends.
    mFollowersCount = label(mLeftSideProfileView, QRect(16, 280, 104, 32), 22);
    mFollowerLabel = label(mLeftSideProfileView, QRect(16, 312, 104, 24), 13, QStringLiteral("Followers"));
    mFollowingCount = label(mLeftSideProfileView, QRect(136, 280, 104, 32), 22);
    mFollowingLabel = label(mLeftSideProfileView, QRect(136, 312, 104, 24), 13, QStringLiteral("Following"));
    mNotificationLabel = label(mLeftSideProfileView, QRect(16, 360, 224, 24), 13, QStringLiteral("Notifications"));
    for (QLabel* centred : {mFollowersCount, mFollowerLabel, mFollowingCount, mFollowingLabel})
        centred->setAlignment(Qt::AlignCenter);
    mSelectionArrow = new QLabel(mLeftSideProfileView);
    // Ends at 256, so the arrow touches the border of the right half.
    mSelectionArrow->setGeometry(240, 290, 16, 24);
    // The class declares the button and the table before the two side views, so they are
    // constructed first and can only be given their parents here. The parent then owns them.
    mSignOutButton->setParent(mLeftSideProfileView);
    mSignOutButton->setText(QStringLiteral("Sign Out"));
    mSignOutButton->setGeometry(48, 960, 160, 40);
    // The virtual call is made at click time, so a subclass's override runs even though the
    // connection is made in the base constructor.
    connect(mSignOutButton, &QAbstractButton::clicked, this, [this] { signOutTapped(); });

    // The list in the right half.
    mDataTableView->setParent(mRightSideProfileView);
    mDataTableView->setGeometry(mRightSideProfileView->rect());
    mDataTableView->horizontalHeader()->hide();
    mDataTableView->verticalHeader()->hide();
    mDataTableView->horizontalHeader()->setStretchLastSection(true);
}

void ProfileViewController::setUserNameText(const QString& text)
{
    // Text set directly on the label would not reach this copy, and userNameText() would go on
    // returning the old name.
    mUserNameText = text;
    mUserName->setText(text);
}

void ProfileViewController::setUserImage(const QPixmap& image)
{
    mUserImage = image;
    mProfilePicture->setPixmap(image);
}

// The edge a card has, so the sheet stands apart from the screen around it.
void ProfileViewController::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QPen(QColor(255, 255, 255, 60), 2));
    painter.setBrush(Qt::NoBrush);
    // Moved in by 1 so that the 2 wide stroke lies wholly inside the widget; on the bare rectangle
    // its outer half would be clipped.
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

void ProfileViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Runs at each showing, so a mask set before the sheet appears is dropped, while one set
    // afterwards stays until the next showing.
    clearMask();
}
