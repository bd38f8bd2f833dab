/*
 * Shows help topics as a scrolling table and runs the application's single tool prompt. Opening
 * the help builds a sheet with the root table; a tap goes through tapRow(), setSelectedRow() and
 * didSelectRow() to handleItemSelection(), which pushes a further screen or lays the rows out
 * again. Content entries and cells share one index, and mSelectedRow decides which leaf is given
 * its expanded height, so selection has to change before the final layout. The static prompt
 * functions work apart from any table, on one shared bubble that moves between views.
 */
#include "Apps/Plasmor/Qt/ui/Help/uiHelpViewController.h"

#include "Apps/Plasmor/Qt/ui/Help/HelpEntry.h"
#include "Apps/Plasmor/Qt/ui/Help/uiHelpCell.h"
#include "Apps/Plasmor/Qt/ui/Help/uiHelpContentController.h"
#include "Apps/Plasmor/Qt/ui/Help/uiHelpFormSheet.h"
#include "Apps/Plasmor/Qt/ui/Help/uiHelpPromptView.h"
#include "Apps/Plasmor/Qt/ui/Help/uiHelpResources.h"
#include "Components/Qt/OverlayView/AlertOverlay.h"
#include "Components/Qt/OverlayView/BlockAlertView.h"
#include "Framework/Platform/Window/akAppDelegate.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QSettings>
#include <QUrl>
#include <QtDebug>

#include <cmath>

namespace {

constexpr int helpHeaderHeight = 150;

// Without an application delegate (a screen on its own) every default is
// absent.
QVariant helpUserDefault(const QString& key, const QVariant& absent)
{
    akAppDelegate* app = akAppDelegate::appDelegate();
    return app ? app->userDefaults().value(key, absent) : absent;
}

QString helpText(const char* english)
{
    return QCoreApplication::translate("uiHelpViewController", english);
}

uiHelpFormSheet* helpPresentSheet(QWidget* controller)
{
    const HelpEntry& root = HelpEntry::rootHelpEntry();
    QWidget* window = controller->window();
    // One help at a time. (The sheet has no meta-object of its own, so
    // findChildren would take any widget for one.)
    for (QObject* child : window->children())
        if (auto* earlier = dynamic_cast<uiHelpFormSheet*>(child))
            earlier->dismiss();
    auto* sheet = new uiHelpFormSheet(window);
    // This first table alone asks for the header; the tables pushed from handleItemSelection() go
    // without.
    sheet->pushScreen(new uiHelpViewController(root.content(), root.title(), true));
    return sheet;
}

}  // namespace

uiHelpViewController::uiHelpViewController(const QVariantList& content, const QString& title, bool withHeader,
                                           QWidget* parent)
    : QWidget(parent), mTableView(new QScrollArea(this)), mContent(content)
{
    setWindowTitle(title);
    resize(uiHelpFormSheet::screenSize);
    mTableView->setFrameShape(QFrame::NoFrame);
    mTableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mTableView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mTableView->setStyleSheet(QStringLiteral("background: transparent;"));
    // Both scroll bars are hidden, so dragging with the left button is how the user scrolls.
    QScroller::grabGesture(mTableView->viewport(), QScroller::LeftMouseButtonGesture);
    auto* rows = new QWidget;
    mTableView->setWidget(rows);
    if (withHeader) {
        auto* header = new QLabel(rows);
        header->setPixmap(uiHelpResources::image(QStringLiteral("HelpHeader.png")));
        header->setAlignment(Qt::AlignCenter);
        mHeader = header;
    }
    for (int row = 0; row < content.size(); ++row) {
        const HelpEntry entry(content[row]);
        auto* cell = new uiHelpCell(rows);
        cell->setTitle(entry.title());
        cell->setDetail(entry.prompt());
        cell->setImage(uiHelpResources::image(entry.image()));
        // Every kind but a leaf gets the mark, an invalid entry included, although tapping that
        // one opens nothing.
        cell->setDisclosure(entry.kind() != HelpEntry::Kind::Leaf);
        cell->setTapBlock([this, row] { tapRow(row); });
        mCells.push_back(cell);
    }
    // Qt holds back the resize event of a widget that is not yet shown, so the rows are placed
    // here for callers that need their positions before then.
    layoutRows();
}

void uiHelpViewController::presentHelpInController(QWidget* controller)
{
    helpPresentSheet(controller);
}

void uiHelpViewController::presentHelpTopicWithId(const QString& identifier, QWidget* controller)
{
    // The first index is passed over and the last is the row to act on. For a path of 0, 2, 5 the
    // loop opens row 2 of the root table and row 5 is then selected in the table that appears; for
    // 0, 2 the loop does nothing and row 2 of the root table is selected.
    const HelpEntry::IndexPath path = HelpEntry::indexPathForEntryWithIdentifier(identifier);
    if (path.isEmpty())
        return;
    uiHelpFormSheet* sheet = helpPresentSheet(controller);
    // The ancestors below the root open their tables in turn; one that opens
    // no table (pages, or a fault of the resource) ends the way down.
    for (int level = 1; level < path.size() - 1; ++level) {
        auto* table = dynamic_cast<uiHelpViewController*>(sheet->topScreen());
        if (!table)
            return;
        // Goes straight to handleItemSelection(), which leaves out the mail topic and the text
        // expansion that didSelectRow() adds.
        table->handleItemSelection(path[level], false);
        // The same table still on top means that nothing was pushed, and going on would apply the
        // next index to the wrong table.
        if (sheet->topScreen() == table)
            return;
    }
    auto* table = dynamic_cast<uiHelpViewController*>(sheet->topScreen());
    const int row = path.last();
    if (!table || row >= table->rowCount())
        return;
    // Selection comes first, since layoutRows() gives the expanded height to mSelectedRow alone.
    table->setSelectedRow(row);
    table->scrollRowToTop(row);
    table->didSelectRow(row);
    // didSelectRow() may have laid the rows out again, and a scroll bar limits a value to the
    // range it has at that moment, so the position is set once more.
    table->scrollRowToTop(row);
}

void uiHelpViewController::showPromptForTopicWithId(const QString& identifier, QWidget* view,
                                                    std::function<void()> tapBlock)
{
    // Comes before the checks, so the earlier prompt goes even when the new topic is unknown, has
    // no prompt or prompts are switched off.
    clearPrompt();
    if (!canShowToolPrompt())
        return;
    const std::optional<HelpEntry> entry = HelpEntry::helpEntryWithIdentifier(identifier);
    if (!entry || !entry->hasPrompt())
        return;
    showPromptWithMessage(QStringLiteral("%1: %2").arg(entry->title(), entry->prompt()),
                          uiHelpResources::image(entry->image()), view, std::move(tapBlock));
}

void uiHelpViewController::showPromptWithMessage(const QString& message, const QPixmap& image, QWidget* view,
                                                 std::function<void()> tapBlock)
{
    // The new callback is this function's own copy, so emptying the bubble does not touch it.
    // Clearing also sets the opacity to 0, from which the fade at the end starts.
    clearPrompt();
    if (!canShowToolPrompt() || !view)
        return;
    uiHelpPromptView& bubble = sharedPromptView();
    // Centres the bubble across the view, with its middle 27.5 points below the top edge: one 45
    // high gets y = 27.5 - 22.5 = 5. A height above 55 lets it stick out at the top.
    bubble.move(view->width() / 2 - bubble.width() / 2, int(std::lround(27.5 - bubble.height() / 2.0)));
    bubble.label()->setText(message);
    // scaled() counts device pixels, so at a pixel ratio of 2 the 30 x 30 icon needs 60 x 60 of
    // them to stay sharp.
    const QSize iconSize = bubble.icon()->size() * (image.isNull() ? 1.0 : image.devicePixelRatio());
    bubble.icon()->setPixmap(image.isNull() ? QPixmap()
                                            : image.scaled(iconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    bubble.setTapBlock(std::move(tapBlock));
    // setParent() hides a widget, hence the show(), and raise() puts the bubble above its new
    // siblings. In the same view none of this is needed, as a hidden prompt is merely transparent.
    if (bubble.parentWidget() != view) {
        bubble.setParent(view);
        bubble.show();
        bubble.raise();
    }
    bubble.fadeInWithDuration(0.25);
}

void uiHelpViewController::fadeOutPromptWithDuration(double duration, double delay)
{
    uiHelpPromptView& bubble = sharedPromptView();
    performBlockAfterDelay(
        &bubble, [bubble = &bubble, duration] { bubble->fadeOutWithDuration(duration); }, delay);
}

void uiHelpViewController::clearPrompt()
{
    uiHelpPromptView& bubble = sharedPromptView();
    bubble.label()->clear();
    bubble.icon()->clear();
    // Without a callback handleTapGesture() returns at once, so the invisible bubble does not
    // react to taps.
    bubble.setTapBlock({});
    // A duration of 0 also stops a fade in that is still under way, even one whose opacity has not
    // yet left 0.
    bubble.fadeOutWithDuration(0);
}

bool uiHelpViewController::canShowToolPrompt()
{
    return helpUserDefault(QStringLiteral("HelpPrompts"), true).toBool();
}

uiHelpPromptView& uiHelpViewController::sharedPromptView()
{
    // The pointer turns null by itself when a view deletes the bubble along with its other
    // children; a plain pointer would be left dangling. The bubble has no parent until a prompt is
    // first shown.
    static QPointer<uiHelpPromptView> shared;
    if (!shared)
        shared = new uiHelpPromptView;
    return *shared;
}

void uiHelpViewController::tapRow(int row)
{
    // Tapping the selected row again skips this step, so an open leaf stays open instead of
    // folding up.
    if (mSelectedRow >= 0 && mSelectedRow != row)
        didDeselectRow(mSelectedRow);
    // Must come before didSelectRow(): that may clear the selection again for a group, and the
    // other order would leave the row marked.
    setSelectedRow(row);
    didSelectRow(row);
}

void uiHelpViewController::didSelectRow(int row)
{
    const HelpEntry entry(mContent.at(row));
    // Tested ahead of the kind, so this topic opens the mail whatever kind its entry has; the row
    // stays selected.
    if (entry.identifier() == QLatin1String("MailFeedback")) {
        contactUsViaEmail();
        return;
    }
    if (entry.kind() == HelpEntry::Kind::Leaf)
        mCells[row]->setDetail(expandedText(entry));
    handleItemSelection(row, true);
}

// Puts back just the short text. The row's height shrinks in the setSelectedRow() that follows in
// tapRow().
void uiHelpViewController::didDeselectRow(int row)
{
    const HelpEntry entry(mContent.at(row));
    if (entry.kind() == HelpEntry::Kind::Leaf)
        mCells[row]->setDetail(entry.prompt());
}

void uiHelpViewController::setSelectedRow(int row)
{
    // The old row is unmarked first, so choosing the same row again leaves it marked. A row of -1
    // selects none; any other has to be below rowCount(), which is not checked here.
    if (mSelectedRow >= 0)
        mCells[mSelectedRow]->setSelected(false);
    mSelectedRow = row;
    if (row >= 0)
        mCells[row]->setSelected(true);
    layoutRows();
}

void uiHelpViewController::handleItemSelection(int row, bool)
{
    if (row < 0 || row >= rowCount())
        return;
    const HelpEntry entry(mContent.at(row));
    // Null when the table stands outside a help sheet; a group then just loses its selection and a
    // page set does nothing.
    uiHelpFormSheet* sheet = uiHelpFormSheet::containing(this);
    switch (entry.kind()) {
    case HelpEntry::Kind::Group:
        if (sheet)
            sheet->pushScreen(new uiHelpViewController(entry.content(), entry.title(), false));
        // A group's row is no longer marked when the user comes back to this table, while a page
        // set's row keeps its mark.
        setSelectedRow(-1);
        break;
    case HelpEntry::Kind::PageSet:
        if (sheet)
            sheet->pushScreen(new uiHelpContentController(entry.content(), entry.title()));
        break;
    case HelpEntry::Kind::Leaf:
        // The width and selection are known by now, so this gives the leaf the room its long text
        // needs.
        layoutRows();
        break;
    case HelpEntry::Kind::Invalid:
        qWarning().noquote() << "Help topic" << entry.identifier() << "has children of an unknown type";
        break;
    }
}

void uiHelpViewController::done()
{
    if (uiHelpFormSheet* sheet = uiHelpFormSheet::containing(this))
        sheet->dismiss();
}

void uiHelpViewController::contactUsViaEmail()
{
    QUrl mail;
    mail.setScheme(QStringLiteral("mailto"));
    mail.setPath(helpUserDefault(QStringLiteral("SupportEmail"), QStringLiteral("support@plasmor.app")).toString());
    // openUrl() returning false is the sign that no mail handler took the address.
    if (!QDesktopServices::openUrl(mail))
        showBlockAlertView(this, helpText("Unable to Send Email"),
                           helpText("This device is not configured to send email"), helpText("Cancel"));
}

QString uiHelpViewController::expandedText(const HelpEntry& entry)
{
    if (entry.prompt().isEmpty())
        return entry.description();
    return QStringLiteral("%1\n\n%2").arg(entry.prompt(), entry.description());
}

void uiHelpViewController::scrollRowToTop(int row)
{
    // y() is measured within the scrolled content and so includes the header: in the first table
    // row 0 scrolls to 150, which moves the picture out of sight.
    if (row >= 0 && row < rowCount())
        mTableView->verticalScrollBar()->setValue(mCells[row]->y());
}

void uiHelpViewController::resizeEvent(QResizeEvent*)
{
    mTableView->setGeometry(rect());
    // A new width wraps an expanded text differently, so the heights are worked out again and not
    // just the widths.
    layoutRows();
}

// Rows are as high as standard, but a selected leaf's row fits its expanded text.
void uiHelpViewController::layoutRows()
{
    const int rowWidth = width();
    int y = 0;
    if (mHeader) {
        mHeader->setGeometry(0, 0, rowWidth, helpHeaderHeight);
        y = helpHeaderHeight;
    }
    // Each row starts where the one before ends. With the header, row 0 is at 150 and row 1 at 150
    // plus row 0's height, so an expanded leaf pushes down all rows below it.
    for (int row = 0; row < rowCount(); ++row) {
        uiHelpCell* cell = mCells[row];
        const HelpEntry entry(mContent.at(row));
        int height = uiHelpCell::standardHeight;
        // Measures the entry's text, not what the cell now shows, so the height is right even when
        // setSelectedRow() gets here before didSelectRow() has set the long text.
        if (row == mSelectedRow && entry.kind() == HelpEntry::Kind::Leaf)
            height = cell->heightShowingDetail(expandedText(entry), rowWidth);
        cell->setGeometry(0, y, rowWidth, height);
        y += height;
    }
    // No Qt layout manages the rows, so the content's size is set by hand; the scroll range
    // follows from it. An empty table without a header gets height 0.
    mTableView->widget()->resize(rowWidth, y);
}
