// ZuvorodaCartStoryboard, the layouts of the cart and the web page screen:
// the views the screens find by tag, name and reuse identifier.
#pragma once

#include <QString>

#include <functional>

class QLabel;
class QWebEnginePage;
class QWebEngineView;
class QWidget;
class uiActivityIndicator;
class uiTableViewCell;

namespace ZuvorodaCartStoryboard {

/// The native cart's scene.
constexpr char nativeCartIdentifier[] = "ZuvorodaNativeCartViewController";
/// The segue from the native cart to the payment page.
constexpr char checkoutSegue[] = "cartToCheckout";
constexpr char itemCell[] = "cartItemCell";
constexpr char totalCell[] = "cartTotalCell";
constexpr char emptyCell[] = "cartEmptyCell";

void setTag(QWidget* view, int tag);
/// 0 for an untagged view.
int tag(const QWidget* view);
/// The first direct subview of `root` with that tag; none without.
QWidget* viewWithTag(const QWidget* root, int tag);

/// The views of a web page screen's layout; all null where web pages are
/// not shown.
struct WebLayout {
    QWebEngineView* webView = nullptr;
    uiActivityIndicator* loadingIndicator = nullptr;
    QLabel* loadingTextLabel = nullptr;
    QWidget* loadingViewContainer = nullptr;
};

/// Lays out a web page screen in `root`: a web view on the page `makePage`
/// answers (tag 1, filling it), an activity indicator (2), a label (3) and the
/// rounded overlay behind them (4), centred; the overlay hidden and the
/// indicator stopped. Outside the web engine's sandbox the screen says why it
/// shows no page instead, and no page is made: the engine ends a process of
/// the superuser that makes one.
WebLayout buildWebLayout(QWidget* root, const std::function<QWebEnginePage*()>& makePage, const QString& loadingText);
/// Loading: the indicator turns, the label and the overlay show.
void showWebLoading(const WebLayout& layout, bool loading);
/// Centres the overlay of `buildWebLayout` again after `root` changed size.
void placeWebOverlay(QWidget* root);

/// A new cell of the native cart's table for the reuse identifier (its name
/// too), taking no selection; its content view holds its views. An item
/// cell's: its picture (tag 1), name, description, dimensions, quantity and
/// price labels (2 to 6) and the areas of its minus and plus controls (7,
/// 8); a total cell's: its delivery label (1), total label (2) and activity
/// indicator (3); an empty cell's: a message.
uiTableViewCell* makeCell(const char* identifier);

}  // namespace ZuvorodaCartStoryboard
