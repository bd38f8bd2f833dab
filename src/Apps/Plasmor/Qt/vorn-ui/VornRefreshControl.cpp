/*
 * Marks a refresh with a spinner and a title in a strip across the top of a list's viewport. The
 * control is lent out: attachTo moves it into a list, detach stops the spinner and returns it to
 * its owner.
 */
#include "Apps/Plasmor/Qt/vorn-ui/VornRefreshControl.h"

#include "Components/Qt/OverlayView/uiActivityIndicator.h"

#include <QLabel>
#include <QScrollArea>

VornRefreshControl::VornRefreshControl(QWidget* owner)
    : QWidget(owner), mOwner(owner), mTitle(new QLabel(this)),
      mSpinner(new uiActivityIndicator(uiActivityIndicator::Style::SmallWhite, this))
{
    hide();
    mTitle->setAlignment(Qt::AlignCenter);
    mTitle->setStyleSheet(QStringLiteral("color: white;"));
}

void VornRefreshControl::beginRefreshing()
{
    mRefreshing = true;
    mSpinner->startAnimating();
}

void VornRefreshControl::endRefreshing()
{
    mRefreshing = false;
    mSpinner->stopAnimating();
}

QString VornRefreshControl::title() const
{
    return mTitle->text();
}

void VornRefreshControl::setTitle(const QString& title, const QFont& font)
{
    mTitle->setFont(font);
    mTitle->setText(title);
}

void VornRefreshControl::attachTo(QScrollArea& list)
{
    // Reparenting hides a widget, hence the show() at the end. The geometry is taken from the
    // viewport's size now and does not follow a later resize.
    setParent(list.viewport());
    setGeometry(0, 0, list.viewport()->width(), controlHeight);
    mSpinner->move(width() / 2 - mSpinner->width() / 2, 8);
    mTitle->setGeometry(0, controlHeight - 24, width(), 20);
    // Behind the content: only a list pulled past its top uncovers it.
    lower();
    show();
}

void VornRefreshControl::detach()
{
    endRefreshing();
    hide();
    setParent(mOwner);
}
