/*
 * Builds the cart's views in code: a web page with a loading overlay, and the table cells for an
 * item, the total and an empty cart. Parts are found by number rather than by member: each gets a
 * tag at build time, and viewWithTag() looks it up among the direct children of its root. The same
 * numbers are used again in different cells, so a tag has meaning only together with its parent.
 * The overlay is in no layout, so placeWebOverlay() has to be called again when the root changes
 * size.
 */
#include "Zuvoroda/Screens/ZuvorodaCartStoryboard.h"

#include "Components/Qt/OverlayView/uiActivityIndicator.h"
#include "Components/Qt/Utilities/uiPlainText.h"
#include "Components/Qt/Utilities/uiTableView.h"
#include "Components/Qt/Utilities/uiViewTag.h"
#include "Components/Qt/Utilities/uiWebEngineSandbox.h"
#include "Components/Qt/WebView/uiWebView.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QVariant>
#include <QWebEngineView>

namespace ZuvorodaCartStoryboard {

namespace {

// Fixes the size of the dark box and also the width of the loading text, which is how the text
// stays centred in it.
constexpr QSize overlaySize(220, 110);

QLabel* taggedLabel(QWidget* parent, int tag, const char* name)
{
    // The cart's lines, prices and delivery are the service's.
    QLabel* label = uiPlainLabel(parent);
    label->setObjectName(name);
    setTag(label, tag);
    return label;
}

// Tags: 1 picture, 2 to 6 the text lines, 7 minus and 8 plus. Code that fills the cell relies on
// these numbers, so a new part needs a new number rather than a shift of the old ones.
void layOutItemCell(QWidget* content)
{
    auto* picture = taggedLabel(content, 1, "picture");
    picture->setFixedSize(72, 72);
    picture->setScaledContents(true);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    const char* names[] = {"name", "description", "dimensions", "quantity", "price"};
    // The offset of 2 maps tags to names: tag 2 takes names[0], "name", and tag 6 takes names[4],
    // "price". The loop bounds and the array must change together.
    for (int tag = 2; tag <= 6; ++tag)
        texts->addWidget(taggedLabel(content, tag, names[tag - 2]));
    QFont bold = content->findChild<QLabel*>("name")->font();
    bold.setBold(true);
    content->findChild<QLabel*>("name")->setFont(bold);
    auto* minus = taggedLabel(content, 7, "minusArea");
    auto* plus = taggedLabel(content, 8, "plusArea");
    // These are labels, not buttons, and nothing is connected to them here; a press has to be
    // handled by whoever uses the cell.
    for (QLabel* area : {minus, plus}) {
        area->setFixedSize(44, 44);
        area->setAlignment(Qt::AlignCenter);
        area->setFrameShape(QFrame::Box);
    }
    // This is the typographic minus sign, not the ASCII hyphen. Qt reads the literal as UTF-8, so
    // the file must stay in that encoding.
    minus->setText("−");
    plus->setText("+");
    // The text column is nested as a layout, not a widget, so its labels remain direct children of
    // the content view and viewWithTag() can find them.
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(10, 4, 10, 4);
    row->addWidget(picture);
    row->addLayout(texts, 1);
    row->addWidget(minus);
    row->addWidget(plus);
}

// Tags: 1 delivery, 2 total and 3 the activity indicator, which sits between the two texts. The
// delivery text takes the spare width and pushes the others to the right.
void layOutTotalCell(QWidget* content)
{
    auto* delivery = taggedLabel(content, 1, "delivery");
    auto* total = taggedLabel(content, 2, "total");
    QFont bold = total->font();
    bold.setBold(true);
    total->setFont(bold);
    auto* indicator = new uiActivityIndicator(uiActivityIndicator::Style::SmallWhite, content);
    indicator->setObjectName("indicator");
    setTag(indicator, 3);
    indicator->setFixedSize(indicator->side(), indicator->side());
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(10, 4, 10, 4);
    row->addWidget(delivery, 1);
    row->addWidget(indicator);
    row->addWidget(total);
}

// The message is fixed, so it carries no tag.
void layOutEmptyCell(QWidget* content)
{
    auto* message = new QLabel(QObject::tr("Your cart is empty."), content);
    message->setAlignment(Qt::AlignCenter);
    auto* column = new QVBoxLayout(content);
    column->addWidget(message);
}

}  // namespace

void setTag(QWidget* view, int tag)
{
    uiSetTag(view, tag);
}

int tag(const QWidget* view)
{
    return uiTag(view);
}

// Searches direct children only, so equal tags deeper down cannot be picked by mistake. The first
// match wins, and null means there is none.
QWidget* viewWithTag(const QWidget* root, int wanted)
{
    for (QWidget* child : root->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (tag(child) == wanted)
            return child;
    return nullptr;
}

WebLayout buildWebLayout(QWidget* root, const std::function<QWebEnginePage*()>& makePage, const QString& loadingText)
{
    auto* fill = new QGridLayout(root);
    fill->setContentsMargins(0, 0, 0, 0);
    // Checked before makePage() is called, so no page is made without the sandbox. The root then
    // shows the explanation, and the returned layout is empty; it must not be given to
    // showWebLoading(), which uses its parts without a test.
    if (!uiWebEngineSandboxRuns()) {
        auto* refusal = new QLabel(QObject::tr("Web pages are shown only inside the web engine's sandbox, which "
                                               "does not run for the superuser or when it is switched off."),
                                   root);
        refusal->setObjectName("refusal");
        refusal->setWordWrap(true);
        refusal->setAlignment(Qt::AlignCenter);
        fill->addWidget(refusal, 0, 0);
        return {};
    }
    WebLayout layout;
    layout.webView = uiWebView(root, makePage());
    layout.webView->setObjectName("webView");
    setTag(layout.webView, 1);
    // Only the web view goes into the grid and follows the root's size. The overlay parts below
    // keep their fixed sizes and are placed by hand.
    fill->addWidget(layout.webView, 0, 0);

    layout.loadingViewContainer = new QWidget(root);
    layout.loadingViewContainer->setObjectName("loadingViewContainer");
    setTag(layout.loadingViewContainer, 4);
    layout.loadingViewContainer->setFixedSize(overlaySize);
    layout.loadingViewContainer->setStyleSheet(
        "#loadingViewContainer { background: rgba(0, 0, 0, 170); border-radius: 10px; }");
    layout.loadingViewContainer->setAttribute(Qt::WA_StyledBackground);
    layout.loadingViewContainer->hide();
    // The indicator and the text are children of the root, not of the dark box. That keeps them
    // within reach of viewWithTag(), but also means that they must be shown, moved and raised one
    // by one.
    layout.loadingIndicator = new uiActivityIndicator(uiActivityIndicator::Style::Large, root);
    layout.loadingIndicator->setObjectName("loadingIndicator");
    setTag(layout.loadingIndicator, 2);
    layout.loadingIndicator->setFixedSize(layout.loadingIndicator->side(), layout.loadingIndicator->side());
    layout.loadingIndicator->stopAnimating();
    layout.loadingTextLabel = new QLabel(loadingText, root);
    layout.loadingTextLabel->setObjectName("loadingTextLabel");
    setTag(layout.loadingTextLabel, 3);
    layout.loadingTextLabel->setStyleSheet("color: white;");
    layout.loadingTextLabel->setAlignment(Qt::AlignCenter);
    layout.loadingTextLabel->setFixedWidth(overlaySize.width());
    layout.loadingTextLabel->hide();
    placeWebOverlay(root);
    return layout;
}

// Switches the three overlay parts together, since hiding the box alone would leave its siblings
// on screen.
void showWebLoading(const WebLayout& layout, bool loading)
{
    if (loading)
        layout.loadingIndicator->startAnimating();
    else
        layout.loadingIndicator->stopAnimating();
    layout.loadingTextLabel->setVisible(loading);
    layout.loadingViewContainer->setVisible(loading);
}

void placeWebOverlay(QWidget* root)
{
    QWidget* container = viewWithTag(root, 4);
    QWidget* indicator = viewWithTag(root, 2);
    QWidget* label = viewWithTag(root, 3);
    // A root without the overlay, such as one showing the sandbox message, is left alone.
    if (!container || !indicator || !label)
        return;
    // Centres the box: a root of 800 by 600 puts it at (800 - 220) / 2 = 290 and (600 - 110) / 2 =
    // 245. The indicator then starts 18 below its top, at 263, and a text 16 high starts at 245 +
    // 110 - 16 - 14 = 325.
    container->move((root->width() - container->width()) / 2, (root->height() - container->height()) / 2);
    indicator->move(container->x() + (container->width() - indicator->width()) / 2, container->y() + 18);
    label->move(container->x(), container->y() + container->height() - label->sizeHint().height() - 14);
    // The order matters: the box is raised over the web view first, then the indicator and the
    // text over the box.
    container->raise();
    indicator->raise();
    label->raise();
}

// The identifier is compared by content, not by pointer, and one that is neither the item nor the
// total cell gives the empty cart's cell. The cell is returned without a parent, so the caller has
// to take charge of it.
uiTableViewCell* makeCell(const char* identifier)
{
    auto* cell = new uiTableViewCell(QLatin1String(identifier));
    cell->setObjectName(identifier);
    cell->setSelectionStyle(uiTableViewCellSelectionStyle::None);
    if (qstrcmp(identifier, itemCell) == 0)
        layOutItemCell(cell->contentView());
    else if (qstrcmp(identifier, totalCell) == 0)
        layOutTotalCell(cell->contentView());
    else
        layOutEmptyCell(cell->contentView());
    return cell;
}

}  // namespace ZuvorodaCartStoryboard
