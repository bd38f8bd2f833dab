/*
 * Lists designs in a table, with an optional second section linking to further lists, and opens
 * whatever the user picks. Counts, heights, cells and taps each ask links(),
 * listOfItemsForSection() and listStateForSection() anew, so these must agree on what a row number
 * means. A delegate's design list takes precedence over the shared one in ZuvorodaDesignLists. A
 * tap parks its design or path in a member, which performSegueWithIdentifier() then takes out.
 * Design pages open through one handler shared by all instances, which setConfigurableSegue() has
 * to install beforehand.
 */
#include "Zuvoroda/Classes/UI/ZuvorodaFeaturedViewController.h"

#include "Components/Qt/OverlayView/BlockAlertView.h"
#include "Components/Qt/Utilities/uiNavigationController.h"
#include "Components/Qt/Utilities/uiPlainText.h"
#include "Components/Qt/Utilities/uiViewTag.h"
#include "Zuvoroda/Classes/UI/Editors/DesignPickerViewController.h"
#include "Zuvoroda/Classes/UI/ZuvorodaBarButton.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Designs/ZuvorodaDesignLists.h"
#include "Zuvoroda/Screens/ZuvorodaCartViewController.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// One handler for every featured screen, created empty on first use. Being a function-local
// static, it is ready even if setConfigurableSegue() runs during static initialisation elsewhere.
ZuvorodaFeaturedViewController::ConfigurableSegue& configurableSegueHandler()
{
    static ZuvorodaFeaturedViewController::ConfigurableSegue handler;
    return handler;
}

/// Shows its picture whole, scaled to fit and centred.
class AspectFitLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // Replaces QLabel's own painting, so a label without a picture stays blank. A 400x200 picture
    // in a 200x300 label is scaled to 200x100 and drawn at (0, 100). Smaller pictures are enlarged
    // by the same rule.
    void paintEvent(QPaintEvent*) override
    {
        const QPixmap picture = pixmap();
        if (picture.isNull())
            return;
        const QSize size = picture.size().scaled(this->size(), Qt::KeepAspectRatio);
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size), picture);
    }
};

// The tag is what designCell() and moreCell() later use to find the label inside a reused cell, so
// it must be unique within its cell.
QLabel* makeLabel(QWidget* parent, int tag, int pixelSize, bool bold)
{
    // Designs' names and descriptions are the service's.
    QLabel* label = uiPlainLabel(parent);
    uiSetTag(label, tag);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

// Builds the empty frame of a design row; designCell() fills it at each use. Only what is the same
// for every design, such as the badge's text and style, is set here.
uiTableViewCell* makeFeaturedCell()
{
    auto* cell = new uiTableViewCell(QLatin1String(ZuvorodaFeaturedViewController::featuredCellIdentifier));
    QWidget* content = cell->contentView();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 12);
    auto* picture = new AspectFitLabel(content);
    uiSetTag(picture, ZuvorodaFeaturedViewController::pictureTag);
    // With the size hint ignored, a large picture cannot push the layout apart; the picture simply
    // takes the height the two labels leave over.
    picture->setMinimumSize(1, 1);
    picture->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    column->addWidget(picture, 1);
    column->addWidget(makeLabel(content, ZuvorodaFeaturedViewController::nameTag, 22, true));
    QLabel* description = makeLabel(content, ZuvorodaFeaturedViewController::descriptionTag, 15, false);
    // Ignoring the width hint keeps a long description from widening the cell.
    description->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(description);
    // The badge lies over the picture's top left corner.
    QLabel* badge = makeLabel(content, ZuvorodaFeaturedViewController::comingSoonTag, 13, true);
    badge->setText(QStringLiteral("Coming soon"));
    badge->setStyleSheet(QStringLiteral("color: white; background: #d0452f; border-radius: 6px; padding: 4px 10px;"));
    // The badge is in no layout, so it must be sized and placed by hand, after its text and
    // padding are known. Being created last, it also stacks above the picture.
    badge->adjustSize();
    badge->move(24, 20);
    return cell;
}

// The plain text row, shared by the links of section 1 and the "More designs..." row of section 0.
uiTableViewCell* makeMoreCell()
{
    auto* cell = new uiTableViewCell(QLatin1String(ZuvorodaFeaturedViewController::moreCellIdentifier));
    auto* row = new QVBoxLayout(cell->contentView());
    row->setContentsMargins(16, 0, 16, 0);
    row->addWidget(makeLabel(cell->contentView(), ZuvorodaFeaturedViewController::moreLabelTag, 17, false));
    return cell;
}

}  // namespace

void ZuvorodaFeaturedViewController::setConfigurableSegue(ConfigurableSegue segue)
{
    // Replaces any earlier handler, for screens that already exist as well.
    configurableSegueHandler() = std::move(segue);
}

ZuvorodaFeaturedViewController* ZuvorodaFeaturedViewController::zuvorodaFeaturedViewController()
{
    return new ZuvorodaFeaturedViewController;
}

ZuvorodaFeaturedViewController::ZuvorodaFeaturedViewController(QWidget* parent)
    : uiTableViewController(uiTableViewStyle::Plain, parent)
{
    setWindowTitle(QStringLiteral("Featured"));
    // The callback captures this, so the returned token is kept for the destructor to remove;
    // otherwise a later notification would call into a destroyed screen.
    mRefresh = akNotificationCenter::defaultCenter().addObserver(QStringLiteral("refreshDesignList"),
                                                                 [this](const akNotification&) { refreshDesigns(); });
    zuvorodaPutBarButton(*this, uiBarSide::Left, QStringLiteral("Home"), uiBarButtonStyle::Plain,
                         [this] { backButtonItemToDismissModal(); });
}

ZuvorodaFeaturedViewController::~ZuvorodaFeaturedViewController()
{
    akNotificationCenter::defaultCenter().removeObserver(mRefresh);
}

void ZuvorodaFeaturedViewController::backButtonItemToDismissModal()
{
    if (uiNavigationController* navigation = navigationController())
        navigation->dismiss(true);
}

void ZuvorodaFeaturedViewController::refreshDesigns()
{
    // A full reload is enough to show new designs or a changed state, since the callbacks read the
    // lists afresh.
    tableView()->reloadData();
}

// The order of the entries defines the row numbers of section 1 for the count, the cells and the
// segue. Favorites and private designs need a signed-in user: with all three flags set, an
// anonymous user gets one row and a signed-in user three.
QList<ZuvorodaFeaturedViewController::Link> ZuvorodaFeaturedViewController::links() const
{
    const bool signedIn = !Zuvoroda::isAnonymous();
    QList<Link> shown;
    if (show_browse)
        shown.append(
            {QStringLiteral("Browse gallery"), QStringLiteral("Zoviraza Doridov"), QStringLiteral("<gallery>")});
    if (show_favorites && signedIn)
        shown.append({QStringLiteral("Favorites"), QStringLiteral("Favorites"), QStringLiteral("<favorites>")});
    if (show_private && signedIn)
        shown.append({QStringLiteral("My designs"), QStringLiteral("My designs"), QStringLiteral("<private>")});
    return shown;
}

// Only section 0 holds designs; other sections give nullopt. An empty list from the delegate still
// counts as an answer, and only nullopt falls back to the shared list.
std::optional<QList<vx::Reference<Design>>> ZuvorodaFeaturedViewController::listOfItemsForSection(std::int32_t section)
{
    if (section != 0)
        return std::nullopt;
    if (delegate)
        if (auto designs = delegate->zuvorodaFeaturedViewControllerDesignListForSection(*this, 0))
            return designs;
    return ZuvorodaDesignLists::singleton().designs;
}

// Takes the state from the same source as the list, so that the two match. A delegate that
// supplies a list but no state is taken to be fully loaded, which leaves out the "More designs..."
// row.
std::int32_t ZuvorodaFeaturedViewController::listStateForSection(std::int32_t section)
{
    if (section != 0)
        return ZuvorodaDesignLists::failed;
    if (delegate && delegate->zuvorodaFeaturedViewControllerDesignListForSection(*this, 0))
        return delegate->zuvorodaFeaturedViewControllerDesignListStateForSection(*this, 0).value_or(
            ZuvorodaDesignLists::loaded);
    return ZuvorodaDesignLists::singleton().designListState;
}

int ZuvorodaFeaturedViewController::numberOfSectionsInTableView(uiTableView&)
{
    const bool signedIn = !Zuvoroda::isAnonymous();
    // This condition has to mirror links(): the second section exists exactly when at least one
    // link would be shown, so its header never stands over an empty section.
    return (signedIn && (show_favorites || show_private)) || show_browse ? 2 : 1;
}

int ZuvorodaFeaturedViewController::numberOfRowsInSection(uiTableView&, int section)
{
    if (section == 1)
        return int(links().size());
    const int designs = int(listOfItemsForSection(0).value_or(QList<vx::Reference<Design>>()).size());
    // Until the list is loaded, one extra row follows the designs. With 10 designs still loading
    // there are 11 rows, and row 10 is "More designs...".
    return designs + (listStateForSection(0) != ZuvorodaDesignLists::loaded ? 1 : 0);
}

std::optional<QString> ZuvorodaFeaturedViewController::titleForHeaderInSection(uiTableView&, int section)
{
    return section == 1 ? std::optional<QString>(QStringLiteral("More designs")) : std::nullopt;
}

std::optional<qreal> ZuvorodaFeaturedViewController::heightForRowAtIndexPath(uiTableView& table,
                                                                             const uiIndexPath& path)
{
    // Rows holding a design get the tall height; the trailing row and the links keep the table's
    // default.
    if (path.section == 0 && path.row < int(listOfItemsForSection(0).value_or(QList<vx::Reference<Design>>()).size()))
        return designRowHeight;
    return table.rowHeight();
}

uiTableViewCell* ZuvorodaFeaturedViewController::cellForRowAtIndexPath(uiTableView& table, const uiIndexPath& path)
{
    if (path.section == 1) {
        const QList<Link> shown = links();
        // A row beyond the current links gets an empty text instead of an index out of range.
        return moreCell(table, path.row < shown.size() ? shown[path.row].text : QString(), 1.0,
                        uiTableViewCellAccessoryType::DisclosureIndicator);
    }
    const QList<vx::Reference<Design>> designs = listOfItemsForSection(0).value_or(QList<vx::Reference<Design>>());
    // A null entry falls through to the text cell, because designCell() needs a real design.
    if (path.row < designs.size() && designs[path.row])
        return designCell(table, *designs[path.row]);
    const bool loading = listStateForSection(0) == ZuvorodaDesignLists::loading;
    // The row is dimmed while loading, which is also when a tap on it starts no request.
    return moreCell(table, QStringLiteral("More designs..."), loading ? 0.5 : 1.0, uiTableViewCellAccessoryType::None);
}

// Cells are reused, so each varying part is set on every call, with an empty text where the design
// has no value; a part left out would still show the previous design.
uiTableViewCell* ZuvorodaFeaturedViewController::designCell(uiTableView& table, Design& design)
{
    uiTableViewCell* cell =
        table.dequeueReusableCellWithIdentifier(QLatin1String(featuredCellIdentifier), &makeFeaturedCell);
    const std::optional<QStringList>& urls = design.imageUrls;
    Zuvoroda::setImageViewURL(uiViewWithTag<QLabel>(cell, pictureTag),
                              urls && !urls->isEmpty() ? urls->first() : QString(), design.placeholderImage);
    uiViewWithTag<QLabel>(cell, nameTag)->setText(design.name.value_or(QString()));
    auto* description = uiViewWithTag<QLabel>(cell, descriptionTag);
    // Cut first: eliding and a tooltip go over the whole text at every fill.
    const QString text = uiAlertText(design.descr.value_or(QString()));
    // The 32 is the left and right margin of 16 set in makeFeaturedCell(), so a viewport 800 wide
    // leaves 768 for the text. Change both together.
    description->setText(description->fontMetrics().elidedText(text, Qt::ElideRight, table.viewport()->width() - 32));
    description->setToolTip(uiPlainToolTip(text));
    uiViewWithTag<QLabel>(cell, comingSoonTag)->setVisible(design.coming_soon);
    cell->setAccessoryType(design.coming_soon ? uiTableViewCellAccessoryType::None
                                              : uiTableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

uiTableViewCell* ZuvorodaFeaturedViewController::moreCell(uiTableView& table, const QString& text, qreal alpha,
                                                          uiTableViewCellAccessoryType accessory)
{
    uiTableViewCell* cell = table.dequeueReusableCellWithIdentifier(QLatin1String(moreCellIdentifier), &makeMoreCell);
    auto* label = uiViewWithTag<QLabel>(cell, moreLabelTag);
    label->setText(text);
    QPalette palette = label->palette();
    QColor colour = palette.color(QPalette::WindowText);
    // The alpha is set outright, not multiplied, so refilling a reused cell does not fade it
    // further, and a value of 1.0 undoes an earlier 0.5.
    colour.setAlphaF(float(alpha));
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    cell->setAccessoryType(accessory);
    return cell;
}

bool ZuvorodaFeaturedViewController::didSelectRowAtIndexPath(uiTableView&, const uiIndexPath& path)
{
    if (path.section == 1) {
        // The segue call carries only an identifier and a sender, so the chosen row travels in
        // this member and must be set first.
        mSeguePath = path;
        performSegueWithIdentifier(QLatin1String(designListSegue), this);
        return true;
    }
    const QList<vx::Reference<Design>> designs = listOfItemsForSection(0).value_or(QList<vx::Reference<Design>>());
    // The row after the last design is "More designs...". Tapping it restarts the shared list's
    // request, unless one is already loading.
    if (path.row >= designs.size()) {
        if (listStateForSection(0) != ZuvorodaDesignLists::loading)
            ZuvorodaDesignLists::singleton().restartDesignListRequest();
        return true;
    }
    const vx::Reference<Design>& design = designs[path.row];
    if (!design)
        return true;
    // Checked before anything is parked for the segue, so a design that is not yet available ends
    // in the message and opens no page.
    if (design->coming_soon) {
        showBlockAlertView(this, QStringLiteral("Information"), QStringLiteral("This design will be available soon!"),
                           QStringLiteral("OK"));
        return true;
    }
    mSegueDesign = design;
    performSegueWithIdentifier(QLatin1String(configurableSegue), this);
    return true;
}

void ZuvorodaFeaturedViewController::performSegueWithIdentifier(const QString& identifier, QObject* sender)
{
    if (identifier == QLatin1String(configurableSegue)) {
        // Taking the design out empties the member, so a later segue cannot open a stale one and
        // the screen does not keep the design referenced. Without a handler or a design, nothing
        // happens.
        const vx::Reference<Design> design = std::exchange(mSegueDesign, vx::Reference<Design>());
        if (configurableSegueHandler() && design)
            configurableSegueHandler()(*this, design);
        return;
    }
    if (identifier == QLatin1String(designListSegue)) {
        const std::optional<uiIndexPath> path = std::exchange(mSeguePath, std::nullopt);
        // The links are built again here, so the parked row is checked against the current ones
        // before it is used as an index.
        const QList<Link> shown = links();
        uiNavigationController* navigation = navigationController();
        if (!path || path->row >= shown.size() || !navigation)
            return;
        // The picker is created only once there is a valid row and a stack to push it on, and is
        // fully set up before it is pushed.
        DesignPickerViewController* picker = DesignPickerViewController::designPickerViewController();
        picker->setWindowTitle(shown[path->row].pickerTitle);
        picker->setCompletionButtonType(0);
        picker->setDesignLists({shown[path->row].listName});
        navigation->pushViewController(picker, true);
        return;
    }
    // Identifiers not handled here go to the base class.
    uiTableViewController::performSegueWithIdentifier(identifier, sender);
}

// The delegate decides first: returning true means it has dealt with the purchase, and no cart
// opens. Otherwise a cart holding the design is pushed on this screen's stack, or nothing happens
// if there is no stack.
void ZuvorodaFeaturedViewController::zuvorodaDesignDetailsViewControllerDidBuyDesign(QWidget&, Design& design)
{
    if (delegate && delegate->zuvorodaFeaturedViewControllerDidBuyDesign(*this, design))
        return;
    uiNavigationController* navigation = navigationController();
    if (!navigation)
        return;
    ZuvorodaCartViewController* cart = ZuvorodaCartViewController::zuvorodaCartViewController();
    cart->setDesign(vx::Reference<Design>(&design));
    navigation->pushViewController(cart, true);
}

// Passes the section on for the delegate to change; without a delegate it stays as it was.
void ZuvorodaFeaturedViewController::customizeSection(Section& section, Design& design)
{
    if (delegate)
        delegate->customizeSection(section, design);
}
