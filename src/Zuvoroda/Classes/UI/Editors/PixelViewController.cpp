/*
 * Keeps a grid of ones and zeros and the current tool, and serves as the PixelView's delegate: the
 * view reports a cell, setActivePixel writes the tool's value and the view repaints it. The
 * toolbar buttons switch the tool, replace the grid with an empty one of another size, or clear
 * it. The navigation button hands the grid and a picture of it to the delegate. Loading connects
 * the view and makes the first grid; showing and hiding the screen borrow and give back the
 * stack's toolbar.
 */
#include "Zuvoroda/Classes/UI/Editors/PixelViewController.h"

#include "Components/Qt/Utilities/uiNavigationController.h"

#include <QHideEvent>
#include <QPainter>
#include <QVBoxLayout>

PixelViewController* PixelViewController::pixelViewController()
{
    return new PixelViewController;
}

PixelViewController::PixelViewController()
{
    auto* layout = new QVBoxLayout(this);
    mDrawView = new PixelView(this);
    mDrawView->setObjectName("drawView");
    layout->addWidget(mDrawView);
    mWriteBarButton =
        uiBarButtonItem(QStringLiteral("Draw"), uiBarButtonStyle::Bordered, this, [this] { writeAction(); });
    mEraserBarButton =
        uiBarButtonItem(QStringLiteral("Erase"), uiBarButtonStyle::Bordered, this, [this] { eraserAction(); });
    mSize12Button = uiBarButtonItem(QStringLiteral("12"), uiBarButtonStyle::Bordered, this, [this] { setSize12(); });
    mSize24Button = uiBarButtonItem(QStringLiteral("24"), uiBarButtonStyle::Bordered, this, [this] { setSize24(); });
    mSize36Button = uiBarButtonItem(QStringLiteral("36"), uiBarButtonStyle::Bordered, this, [this] { setSize36(); });
    mResetButton =
        uiBarButtonItem(QStringLiteral("Clear"), uiBarButtonStyle::Bordered, this, [this] { resetAction(); });
}

void PixelViewController::viewDidLoad()
{
    ZuvorodaEditorScreen::viewDidLoad();
    mWrite = true;
    if (uiNavigationController* navigation = uiNavigationController::of(this)) {
        uiNavigationItem& item = navigation->navigationItem(this);
        item.title = QStringLiteral("Pixel Editor");
        // The null entries part the tools, the sizes and the clear button.
        item.toolbarItems = {mWriteBarButton, mEraserBarButton, nullptr, mSize12Button,
                             mSize24Button,   mSize36Button,    nullptr, mResetButton};
    }
    markTool();
    mDrawView->initWithDelegate(this);
    setDimensions(24, 24);
}

void PixelViewController::viewDidAppear()
{
    // The tools live in the stack's toolbar while the editor is on top; the
    // stack's own setting comes back when it leaves.
    if (uiNavigationController* navigation = uiNavigationController::of(this)) {
        // Read before the toolbar is shown, since hideEvent puts this value back.
        mToolbarWasHidden = navigation->isToolbarHidden();
        navigation->setToolbarHidden(false, false);
    }
    showHintWhenPushed();
}

void PixelViewController::hideEvent(QHideEvent* event)
{
    ZuvorodaEditorScreen::hideEvent(event);
    // A spontaneous hide comes from the window system, as when the window is minimised; the editor
    // has not been left, so the toolbar stays.
    if (event->spontaneous())
        return;
    if (uiNavigationController* navigation = uiNavigationController::of(this))
        navigation->setToolbarHidden(mToolbarWasHidden, false);
}

void PixelViewController::setDimensions(int x, int y)
{
    // The counts and the grid change together: the view lays cells out by width() and height() but
    // draws as many as the grid holds.
    mColumns = x;
    mRows = y;
    mPixels.assign(x, std::vector<int>(y, 0));
    mDrawView->drawAll();
}

bool PixelViewController::setActivePixel(int x, int y)
{
    // Compared as unsigned, so negative indexes fail too.
    if (unsigned(x) >= mPixels.size() || unsigned(y) >= mPixels[x].size())
        return false;
    mPixels[x][y] = mWrite ? 1 : 0;
    // A cell inside the grid now has the tool's value, so the flag is also its new state.
    return mWrite;
}

void PixelViewController::resetAction()
{
    // Only the values are cleared; the grid keeps its size.
    for (std::vector<int>& column : mPixels)
        std::fill(column.begin(), column.end(), 0);
    mDrawView->drawAll();
}

void PixelViewController::setSize12()
{
    setDimensions(12, 12);
    resetAction();
}

void PixelViewController::setSize24()
{
    setDimensions(24, 24);
    resetAction();
}

void PixelViewController::setSize36()
{
    setDimensions(36, 36);
    resetAction();
}

void PixelViewController::writeAction()
{
    mWrite = true;
    markTool();
}

void PixelViewController::eraserAction()
{
    mWrite = false;
    markTool();
}

void PixelViewController::markTool()
{
    // Both buttons are set each time, so exactly one has the done style; the bars are then updated
    // to show it.
    uiSetBarButtonItemStyle(*mWriteBarButton, mWrite ? uiBarButtonStyle::Done : uiBarButtonStyle::Bordered);
    uiSetBarButtonItemStyle(*mEraserBarButton, mWrite ? uiBarButtonStyle::Bordered : uiBarButtonStyle::Done);
    if (uiNavigationController* navigation = uiNavigationController::of(this))
        navigation->updateBars();
}

QImage PixelViewController::drawPixels(int columns, int rows, int a, int b) const
{
    // For 24 by 24 cells of 5 by 2 the picture is 120 by 48, and cell (3, 4) starts at (15, 8).
    // The grid is indexed without a check, so columns and rows must not exceed its size.
    QImage picture(a * columns, b * rows, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, and painted cells are not drawn below, so they need
    // this fill.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j)
            if (mPixels[i][j] == 0)
                painter.fillRect(QRect(a * i, b * j, a, b), Qt::black);
    return picture;
}

void PixelViewController::navigationButtonClicked()
{
    if (mDelegate)
        mDelegate->pixelViewControllerDidFinishWithPixels(*this, mPixels, drawPixels(mColumns, mRows, 5, 2));
}
