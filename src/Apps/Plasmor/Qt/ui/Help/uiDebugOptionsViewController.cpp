/*
 * Builds a two-column table over the engine's debug channels and actions and passes each control's
 * signal to the matching object. Channels take the first rows, actions follow, and the slideshow
 * switch has the last: with 3 channels and 2 actions, the actions are in rows 3 and 4 and the
 * switch in row 5. The lists are fetched once in the constructor, so the row numbers captured by
 * the connections stay valid for the screen's life.
 */
#include "Apps/Plasmor/Qt/ui/Help/uiDebugOptionsViewController.h"

#include "Apps/Plasmor/Qt/ui/Help/uiHelpFormSheet.h"
#include "Framework/Platform/Window/akAppDelegate.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString debugSkipSlideshowKey = QStringLiteral("SkipStartupSlideshow");

// Enabled is the only flag, so the text can be neither edited nor selected.
QTableWidgetItem* debugOptionsTextCell(const QString& text)
{
    auto* cell = new QTableWidgetItem(text);
    cell->setFlags(Qt::ItemIsEnabled);
    return cell;
}

}  // namespace

// The table's row count is taken from mCodes and mActions, so both have to stay declared before
// mTable in the class.
uiDebugOptionsViewController::uiDebugOptionsViewController(QWidget* parent)
    : QWidget(parent), mCodes(akDebugCode::debugCodes()), mActions(akDebugAction::debugActions()),
      mTable(new QTableWidget(int(mCodes.size() + mActions.size()) + 1, 2, this)), mSlideshowSwitch(new QCheckBox)
{
    setWindowTitle(QStringLiteral("Debug Controls"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mTable);
    mTable->setSelectionMode(QAbstractItemView::NoSelection);
    mTable->horizontalHeader()->hide();
    mTable->verticalHeader()->hide();
    mTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    mTable->setColumnWidth(1, 110);

    const int slideshowRow = mTable->rowCount() - 1;
    mTable->setItem(slideshowRow, 0, debugOptionsTextCell(QStringLiteral("Skip Startup Slideshow")));
    mSlideshowSwitch->resize(100, 27);
    const akAppDelegate* app = akAppDelegate::appDelegate();
    // Set before the signal is connected, so showing the stored value does not write it back.
    // Without an application delegate the switch starts off.
    mSlideshowSwitch->setChecked(app && app->userDefaults().value(debugSkipSlideshowKey).toBool());
    connect(mSlideshowSwitch, &QCheckBox::toggled, this, [this](bool skip) { toggleStartupSlideshow(skip); });
    mTable->setCellWidget(slideshowRow, 1, mSlideshowSwitch);
    reloadData();
}

uiDebugOptionsViewController* uiDebugOptionsViewController::presentDebugInController(QWidget* controller)
{
    auto* sheet = new uiHelpFormSheet(controller->window());
    auto* screen = new uiDebugOptionsViewController;
    sheet->pushScreen(screen);
    return screen;
}

void uiDebugOptionsViewController::done()
{
    // Does nothing when the screen is not inside a sheet.
    if (uiHelpFormSheet* sheet = uiHelpFormSheet::containing(this))
        sheet->dismiss();
}

// Setting an item or a cell widget replaces the row's earlier one, so repeated calls add no rows.
// The slideshow's row is left alone.
void uiDebugOptionsViewController::reloadData()
{
    for (int row = 0; row < int(mCodes.size()); ++row) {
        mTable->setItem(row, 0, debugOptionsTextCell(mCodes[row].description()));
        auto* toggle = new QCheckBox;
        toggle->resize(100, 100);
        // Has to come before the connection: switchToggled inverts the channel, so restoring a
        // checked state afterwards would switch an enabled channel off.
        toggle->setChecked(mCodes[row].enabled());
        connect(toggle, &QCheckBox::toggled, this, [this, row] { switchToggled(row); });
        mTable->setCellWidget(row, 1, toggle);
    }
    const int firstAction = int(mCodes.size());
    for (int row = 0; row < int(mActions.size()); ++row) {
        mTable->setItem(firstAction + row, 0, debugOptionsTextCell(mActions[row].description()));
        auto* go = new QPushButton(QStringLiteral("Go"));
        go->resize(100, 35);
        QFont font = go->font();
        font.setPointSize(18);
        go->setFont(font);
        go->setStyleSheet(QStringLiteral("color: black;"));
        // The captured row indexes mActions, not the table; firstAction is added only to place the
        // widgets.
        connect(go, &QPushButton::clicked, this, [this, row] { buttonPressed(row); });
        mTable->setCellWidget(firstAction + row, 1, go);
    }
}

QCheckBox* uiDebugOptionsViewController::codeSwitch(int row) const
{
    return qobject_cast<QCheckBox*>(mTable->cellWidget(row, 1));
}

QPushButton* uiDebugOptionsViewController::actionButton(int row) const
{
    // The row counts from the first action. One past the last action is the slideshow's check box,
    // for which the cast gives null.
    return qobject_cast<QPushButton*>(mTable->cellWidget(int(mCodes.size()) + row, 1));
}

void uiDebugOptionsViewController::switchToggled(int row)
{
    mCodes[row].setEnabled(!mCodes[row].enabled());
}

void uiDebugOptionsViewController::buttonPressed(int row)
{
    mActions[row].trigger();
}

void uiDebugOptionsViewController::toggleStartupSlideshow(bool skip)
{
    // Without an application delegate the change is dropped.
    if (akAppDelegate* app = akAppDelegate::appDelegate())
        app->userDefaults().setValue(debugSkipSlideshowKey, skip);
}
