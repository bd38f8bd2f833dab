/*
 * Runs the first screens of a checkout as grouped tables, from billing to shipping to an empty
 * confirmation. The billing screen makes its controls once and lends them to cells as the table
 * asks for rows; each control writes its text into the map `form` under its own key. The country
 * has no control: its row opens a list, which answers by a delegate call that stores the label and
 * reloads that row. The screens move on through named segues, and a name they don't handle goes to
 * the base class.
 */
#include "Zuvoroda/Classes/UI/ZuvorodaBillingViewController.h"

#include "Components/Qt/Utilities/uiNavigationController.h"
#include "Components/Qt/ZelkDashboard/SegmentedControl.h"
#include "Zuvoroda/Classes/UI/ZuvorodaBarButton.h"
#include "Zuvoroda/Classes/UI/ZuvorodaStaticCells.h"
#include "Zuvoroda/Client/Constants.h"

#include <QLineEdit>

namespace {

// The order is the order on screen, and the last name of each enum is the count: three sections,
// five contact rows and five address rows. A new row goes before the last name and needs its own
// case in cellForRowAtIndexPath, or the default there takes it.
enum BillingSection { billingContactSection, billingAddressSection, billingDiscountSection, billingSections };
enum BillingContactRow { billingTitleRow, billingFirstNameRow, billingLastNameRow, billingEmailRow, billingPhoneRow, billingContactRows };
enum BillingAddressRow { billingAddress1Row, billingAddress2Row, billingZipRow, billingCityRow, billingCountryRow, billingAddressRows };

/// The country list's entries are plain texts: each is its own label and value.
const char* const countries[] = {"country1", "country2"};

}  // namespace

ZuvorodaBillingViewController::ZuvorodaBillingViewController(QWidget* parent)
    : uiTableViewController(uiTableViewStyle::Grouped, parent)
{
    setWindowTitle(QStringLiteral("Billing"));
    zuvorodaPutBarButton(*this, uiBarSide::Right, QStringLiteral("Shipping"), uiBarButtonStyle::Bordered,
                         [this] { shippingButtonClicked(); });
    // The controls outlive their cells' reloads: the table borrows them.
    mTitleControl = zuvorodaSegments(this, {QStringLiteral("Mr"), QStringLiteral("Mrs"), QStringLiteral("Miss")});
    mTitleControl->valueChanged = [this](SegmentedControl&) { titleChanged(); };
    // An unset constant leaves the field empty.
    mFirstNameField = makeField(QStringLiteral("firstname"), Constants::getFirstName().value_or(QString()));
    mLastNameField = makeField(QStringLiteral("lastname"), Constants::getLastName().value_or(QString()));
    mEmailField = makeField(QStringLiteral("email"), Constants::getEmail().value_or(QString()));
    mPhoneField = makeField(QStringLiteral("phone"));
    mAddress1Field = makeField(QStringLiteral("address1"));
    mAddress2Field = makeField(QStringLiteral("address2"));
    mZipField = makeField(QStringLiteral("zip"));
    mCityField = makeField(QStringLiteral("city"));
    mDiscountField = makeField(QStringLiteral("discount"));
    // Prefilled texts send no editingFinished, so they are copied by hand. These three keys
    // therefore exist from the start, even with empty texts, while "phone" or "zip" appears after
    // its field has been edited.
    form = {{QStringLiteral("firstname"), mFirstNameField->text()},
            {QStringLiteral("lastname"), mLastNameField->text()},
            {QStringLiteral("email"), mEmailField->text()}};
}

ZuvorodaBillingViewController::~ZuvorodaBillingViewController() = default;

// The field stays hidden until a cell takes it; as a visible child of the screen it would be drawn
// over the table. The key is captured by value, as the connection outlives this call. Qt sends
// editingFinished on Return or on loss of focus, so text still being typed is not in `form` yet.
QLineEdit* ZuvorodaBillingViewController::makeField(const QString& key, const QString& text)
{
    auto* field = new QLineEdit(text, this);
    field->hide();
    connect(field, &QLineEdit::editingFinished, this, [this, field, key] { form[key] = field->text(); });
    return field;
}

void ZuvorodaBillingViewController::titleChanged()
{
    form[QStringLiteral("title")] =
        mTitleControl->selectedSegmentIndex() == 0 ? QStringLiteral("Mr") : QStringLiteral("Miss");
}

// Runs when a country is picked. The label is stored first, because the reloaded row reads its
// text from `form`. The list is popped only while it is on top, so that no other screen is closed
// in its place.
void ZuvorodaBillingViewController::sectionItemSelectDetailViewController(SectionItemSelectDetailViewController& list,
                                                                          const QString&, const QString& label)
{
    form[QStringLiteral("country")] = label;
    tableView()->reloadRowsAtIndexPaths({{billingAddressSection, billingCountryRow}}, false);
    // The list leaves closing to whoever opened it.
    if (uiNavigationController* navigation = navigationController();
        navigation && navigation->topViewController() == &list)
        navigation->popViewControllerAnimated(true);
}

void ZuvorodaBillingViewController::shippingButtonClicked()
{
    performSegueWithIdentifier(QLatin1String(shippingSegue), this);
}

// Both segues need a navigation stack; without one they go on to the base class like an unknown
// name.
void ZuvorodaBillingViewController::performSegueWithIdentifier(const QString& identifier, QObject* sender)
{
    uiNavigationController* navigation = navigationController();
    if (identifier == QLatin1String(countrySegue) && navigation) {
        SectionItemSelectDetailViewController* list = ::sectionItemSelectDetailViewController();
        list->setWindowTitle(QStringLiteral("Country"));
        // Value and label are the same text here. Picking "country1" stores "country1", and on the
        // next visit that text goes into selectedValue as the list's current choice.
        for (const char* country : countries)
            list->choices.emplace_back(QLatin1String(country), QLatin1String(country));
        if (const auto chosen = form.constFind(QStringLiteral("country")); chosen != form.cend())
            list->selectedValue = *chosen;
        list->delegate = this;
        navigation->pushViewController(list, true);
        return;
    }
    if (identifier == QLatin1String(shippingSegue) && navigation) {
        navigation->pushViewController(new ZuvorodaShippingViewController, true);
        return;
    }
    uiTableViewController::performSegueWithIdentifier(identifier, sender);
}

int ZuvorodaBillingViewController::numberOfSectionsInTableView(uiTableView&)
{
    return billingSections;
}

int ZuvorodaBillingViewController::numberOfRowsInSection(uiTableView&, int section)
{
    switch (section) {
    case billingContactSection:
        return billingContactRows;
    case billingAddressSection:
        return billingAddressRows;
    // The discount section holds a single field.
    default:
        return 1;
    }
}

std::optional<QString> ZuvorodaBillingViewController::titleForHeaderInSection(uiTableView&, int section)
{
    switch (section) {
    case billingContactSection:
        return QStringLiteral("Contact");
    case billingAddressSection:
        return QStringLiteral("Address");
    default:
        return QStringLiteral("Discount");
    }
}

uiTableViewCell* ZuvorodaBillingViewController::cellForRowAtIndexPath(uiTableView& table, const uiIndexPath& path)
{
    // Lends a control of this screen to the cell under its own identifier, one per row, so that no
    // two rows share a cell kind. Qt hides a widget when setParent moves it, so show must come
    // after.
    const auto cell = [&table](const char* identifier, const QString& label, QWidget* control) {
        return zuvorodaControlCell(table, QLatin1String(identifier), label, [control](QWidget* parent) {
            control->setParent(parent);
            control->show();
            return control;
        });
    };
    if (path.section == billingContactSection) {
        switch (path.row) {
        case billingTitleRow:
            return cell("title", QStringLiteral("Title"), mTitleControl);
        case billingFirstNameRow:
            return cell("firstName", QStringLiteral("First name"), mFirstNameField);
        case billingLastNameRow:
            return cell("lastName", QStringLiteral("Last name"), mLastNameField);
        case billingEmailRow:
            return cell("email", QStringLiteral("E-mail"), mEmailField);
        default:
            return cell("phone", QStringLiteral("Phone"), mPhoneField);
        }
    }
    if (path.section == billingAddressSection) {
        switch (path.row) {
        case billingAddress1Row:
            return cell("address1", QStringLiteral("Address"), mAddress1Field);
        case billingAddress2Row:
            return cell("address2", QString(), mAddress2Field);
        case billingZipRow:
            return cell("zip", QStringLiteral("Postal code"), mZipField);
        case billingCityRow:
            return cell("city", QStringLiteral("City"), mCityField);
        default:
            // Shows the country picked, or the word "Country" until `form` holds one.
            // sectionItemSelectDetailViewController reloads this row after a choice.
            return zuvorodaLabelCell(table, QStringLiteral("country"),
                                     form.value(QStringLiteral("country"), QStringLiteral("Country")),
                                     uiTableViewCellAccessoryType::DisclosureIndicator);
        }
    }
    // Reached for the one section left, the discount.
    return cell("discount", QStringLiteral("Discount code"), mDiscountField);
}

bool ZuvorodaBillingViewController::didSelectRowAtIndexPath(uiTableView&, const uiIndexPath& path)
{
    // The country row is the one way into the country list.
    if (path.section == billingAddressSection && path.row == billingCountryRow)
        performSegueWithIdentifier(QLatin1String(countrySegue), this);
    return true;
}

ZuvorodaShippingViewController::ZuvorodaShippingViewController(QWidget* parent)
    : uiTableViewController(uiTableViewStyle::Grouped, parent)
{
    setWindowTitle(QStringLiteral("Shipping"));
    zuvorodaPutBarButton(*this, uiBarSide::Right, QStringLiteral("Confirm"), uiBarButtonStyle::Bordered,
                         [this] { confirmButtonClicked(); });
}

void ZuvorodaShippingViewController::confirmButtonClicked()
{
    performSegueWithIdentifier(QLatin1String(confirmSegue), this);
}

// The confirm segue ends here even without a stack: the press then does nothing and isn't passed
// to the base class.
void ZuvorodaShippingViewController::performSegueWithIdentifier(const QString& identifier, QObject* sender)
{
    // The confirmation has no content of its own yet: an empty table under its title.
    if (identifier == QLatin1String(confirmSegue)) {
        if (uiNavigationController* navigation = navigationController()) {
            auto* confirmation = new uiTableViewController(uiTableViewStyle::Grouped);
            confirmation->setWindowTitle(QStringLiteral("Confirmation"));
            navigation->pushViewController(confirmation, true);
        }
        return;
    }
    uiTableViewController::performSegueWithIdentifier(identifier, sender);
}

// The table reports no sections and no rows, so this plain cell only fulfils the interface.
uiTableViewCell* ZuvorodaShippingViewController::cellForRowAtIndexPath(uiTableView& table, const uiIndexPath&)
{
    return table.dequeueReusableCellWithIdentifier(QStringLiteral("Cell"),
                                                   [] { return new uiTableViewCell(QStringLiteral("Cell")); });
}
