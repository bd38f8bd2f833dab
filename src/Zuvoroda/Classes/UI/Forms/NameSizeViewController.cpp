/*
 * Runs a questionnaire and turns its answers into a vector of numbers and a small bar chart. The
 * first show prepares the screen and asks for a lane; the answer is stored as the table's tag and
 * decides which sections are loaded. Sections own the items, and the table methods pass cell,
 * height and validation work on to them. Completion validates the items, collects their
 * contributions from a zeroed vector, draws the chart and calls the delegate.
 */
#include "Zuvoroda/Classes/UI/Forms/NameSizeViewController.h"

#include "Components/Qt/OverlayView/BlockAlertView.h"
#include "Components/Qt/Utilities/uiViewTag.h"
#include "Zuvoroda/Classes/UI/Editors/ZuvorodaCompletionButton.h"
#include "Zuvoroda/Classes/UI/Forms/RoduRevData.h"
#include "Zuvoroda/Classes/UI/Forms/Section.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemAnswer.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemSlider.h"

#include <QApplication>
#include <QPainter>
#include <QShowEvent>

namespace {

constexpr std::size_t parameterCount = 11;

}  // namespace

NameSizeViewController* NameSizeViewController::nameSizeViewController()
{
    return new NameSizeViewController();
}

NameSizeViewController::NameSizeViewController()
    : uiTableViewController(uiTableViewStyle::Grouped), mParameters(parameterCount, 0.f)
{
    setObjectName(QStringLiteral("NameSizeViewController"));
    // Set before the screen is put on a stack, whose bar reads it then.
    setWindowTitle(QStringLiteral("Your data"));
}

NameSizeViewController::~NameSizeViewController()
{
    // The rows' cells go with the table, before the rows.
    delete tableView();
}

NameSizeViewController::Lane NameSizeViewController::lane() const
{
    return Lane(uiTag(tableView()));
}

// Indexes outside the vector are ignored; with eleven entries, 0 to 10 are accepted. The sign is
// tested first because a negative index would turn into a huge number in the cast.
void NameSizeViewController::setParameterValue(int index, float value)
{
    if (index >= 0 && std::size_t(index) < mParameters.size())
        mParameters[std::size_t(index)] = value;
}

void NameSizeViewController::showEvent(QShowEvent* event)
{
    uiTableViewController::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimized window is
    // restored, and do not count as the screen appearing.
    if (event->spontaneous())
        return;
    if (!mViewLoaded) {
        mViewLoaded = true;
        viewDidLoad();
    }
    viewDidAppear();
}

void NameSizeViewController::viewDidLoad()
{
    // Values set before the first show are replaced by zeros here.
    mParameters.assign(parameterCount, 0.f);
    mCompletionButton = new ZuvorodaCompletionButton(*this, [this] { navigationButtonClicked(); });
    mCompletionButton->setType(mCompletionButtonType);
    mSections.clear();
    // Arms the lane question for the viewDidAppear() call that follows. That call clears the flag,
    // so later shows do not ask again.
    mPushed = true;
}

void NameSizeViewController::viewDidAppear()
{
    if (!mPushed)
        return;
    mPushed = false;
    mLaneAlert = showBlockAlertView(
        this, QStringLiteral("Choose your lane"),
        QStringLiteral("Do you know everything about you? Take the fast lane!\n\n"
                       "Would you like to learn more about yourself? Take the discovery lane!"),
        QStringLiteral("Fast Lane"), [this] { alertViewClickedButtonAtIndex(0); }, QStringLiteral("Discovery Lane"),
        [this] { alertViewClickedButtonAtIndex(1); });
}

void NameSizeViewController::alertViewClickedButtonAtIndex(int buttonIndex)
{
    const Lane chosen = buttonIndex == 0 ? FastLane : DiscoveryLane;
    if (chosen == lane())
        return;
    // The tag must change before the questions load, because loadQuestions() reads the lane back
    // from it.
    uiSetTag(tableView(), chosen);
    loadQuestions();
}

void NameSizeViewController::loadQuestions()
{
    // The old rows' cells are put aside by the reload that follows; the
    // rows themselves must outlive that reload.
    std::vector<std::unique_ptr<Section>> old = std::move(mSections);
    mSections = lane() == FastLane ? RoduRevData::fastLaneSections() : RoduRevData::discoveryLaneSections();
    tableView()->reloadData();
}

// Goes through sections and rows in order and stops at the first item that returns an alert, so
// the user sees one problem at a time. Without sections it returns null.
QWidget* NameSizeViewController::validate()
{
    for (std::size_t s = 0; s < mSections.size(); ++s) {
        const Section& section = *mSections[s];
        for (int row = 0; row < section.nbItems(); ++row) {
            QWidget* alert = section.item(row).validate();
            if (!alert)
                continue;
            // In the first section the failing row itself is brought to the top; in later ones it
            // is the section's first row. A failure at section 2, row 3 scrolls to section 2, row
            // 0.
            tableView()->scrollToRowAtIndexPath({int(s), s == 0 ? row : 0}, uiTableViewScrollPosition::Top, true);
            return alert;
        }
    }
    return nullptr;
}

void NameSizeViewController::navigationButtonClicked()
{
    mValidationAlert = validate();
    if (mValidationAlert)
        return;
    // Starting again from zeros keeps the results of an earlier completion out of this one. It
    // happens after validation, so a failed attempt leaves the last parameters as they were.
    mParameters.assign(parameterCount, 0.f);
    for (const auto& section : mSections)
        for (const auto& item : section->items())
            item->contributeToParams(mParameters);
    const QImage chart = drawHistogram();
    if (mDelegate)
        mDelegate->nameSizeViewControllerDidFinishWithValues(*this, mParameters, chart);
}

QImage NameSizeViewController::drawHistogram() const
{
    QImage chart(165, 100, QImage::Format_ARGB32_Premultiplied);
    chart.fill(Qt::transparent);
    QPainter painter(&chart);
    for (std::size_t k = 0; k < mParameters.size(); ++k) {
        const qreal value = mParameters[k];
        // Y grows downwards, so a bar starts at (1 - value) * 100 to end on the bottom edge. For k
        // = 2 and a value of 0.25 that is x 30, top 75, height 25. The last of eleven bars spans
        // 150 to 160, inside the width of 165.
        painter.fillRect(QRectF(15.0 * qreal(k), (1 - value) * 100, 10, 100 * value), Qt::black);
    }
    return chart;
}

int NameSizeViewController::numberOfSectionsInTableView(uiTableView&)
{
    return int(mSections.size());
}

int NameSizeViewController::numberOfRowsInSection(uiTableView&, int section)
{
    return mSections[std::size_t(section)]->nbItems();
}

uiTableViewCell* NameSizeViewController::cellForRowAtIndexPath(uiTableView& table, const uiIndexPath& path)
{
    SectionItem& item = mSections[std::size_t(path.section)]->item(path.row);
    // An item may return no cell; configuring is then skipped and the null is passed on to the
    // table.
    uiTableViewCell* cell = item.fillCell(table);
    if (cell)
        item.configureCell(*cell);
    return cell;
}

std::optional<QString> NameSizeViewController::titleForHeaderInSection(uiTableView&, int section)
{
    return mSections[std::size_t(section)]->label;
}

std::optional<qreal> NameSizeViewController::heightForRowAtIndexPath(uiTableView& table, const uiIndexPath& path)
{
    return mSections[std::size_t(path.section)]->item(path.row).rowHeight(table);
}

// Answer and slider rows take the focus away from an input field inside this screen. Other kinds
// of row return early and leave the focus where it is, so tapping an input row does not end its
// own typing.
bool NameSizeViewController::didSelectRowAtIndexPath(uiTableView& table, const uiIndexPath& path)
{
    Section& section = *mSections[std::size_t(path.section)];
    SectionItem& item = section.item(path.row);
    if (auto* answer = dynamic_cast<SectionItemAnswer*>(&item)) {
        answer->check();
        // The whole section is reloaded, not just the tapped row, so that sibling answers also
        // show their current state.
        QList<uiIndexPath> rows;
        for (int row = 0; row < section.nbItems(); ++row)
            rows.append({path.section, row});
        table.reloadRowsAtIndexPaths(rows, false);
    } else if (!dynamic_cast<SectionItemSlider*>(&item)) {
        return true;
    }
    // Ends the typing in an input row: its value is read when it is needed.
    if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        focus->clearFocus();
    return true;
}
