// ZuvorodaBillingViewController and ZuvorodaShippingViewController, the
// start of a checkout of our own: a billing form gathered into a map of
// texts, then a shipping screen leading on to a confirmation. Nothing opens
// them yet; the cart and its web checkout do the ordering.
#pragma once

#include "Components/Qt/Utilities/uiTableView.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemSelectDetailViewController.h"

#include <QMap>
#include <QPointer>
#include <QString>

class QLineEdit;
class SegmentedControl;

/// The form is rebuilt from the three prefilled fields whenever the screen
/// is made; every other key appears once its control sends its action.
/// Main thread only.
class ZuvorodaBillingViewController : public uiTableViewController,
                                      public SectionItemSelectDetailViewControllerDelegate {
public:
    static constexpr char countrySegue[] = "billingToCountry";
    static constexpr char shippingSegue[] = "billingToShipping";

    explicit ZuvorodaBillingViewController(QWidget* parent = nullptr);
    ~ZuvorodaBillingViewController() override;

    QMap<QString, QString> form;

    SegmentedControl* titleControl() const { return mTitleControl; }
    QLineEdit* firstNameField() const { return mFirstNameField; }
    QLineEdit* lastNameField() const { return mLastNameField; }
    QLineEdit* emailField() const { return mEmailField; }
    QLineEdit* phoneField() const { return mPhoneField; }
    QLineEdit* address1Field() const { return mAddress1Field; }
    QLineEdit* address2Field() const { return mAddress2Field; }
    QLineEdit* zipField() const { return mZipField; }
    QLineEdit* cityField() const { return mCityField; }
    QLineEdit* discountField() const { return mDiscountField; }

    /// "Mr" for the first segment, "Miss" for any other.
    void titleChanged();
    /// "country" takes the label picked.
    void sectionItemSelectDetailViewController(SectionItemSelectDetailViewController& list, const QString& value,
                                               const QString& label) override;
    /// Moves on to shipping with any or no field filled; the form stays here.
    void shippingButtonClicked();
    void performSegueWithIdentifier(const QString& identifier, QObject* sender) override;

    int numberOfSectionsInTableView(uiTableView& table) override;
    int numberOfRowsInSection(uiTableView& table, int section) override;
    std::optional<QString> titleForHeaderInSection(uiTableView& table, int section) override;
    uiTableViewCell* cellForRowAtIndexPath(uiTableView& table, const uiIndexPath& path) override;
    bool didSelectRowAtIndexPath(uiTableView& table, const uiIndexPath& path) override;

private:
    /// A field that stores its text under `key` when editing ends.
    QLineEdit* makeField(const QString& key, const QString& text = {});

    QPointer<SegmentedControl> mTitleControl;
    QPointer<QLineEdit> mFirstNameField, mLastNameField, mEmailField, mPhoneField, mAddress1Field, mAddress2Field,
        mZipField, mCityField, mDiscountField;
};

/// No rows; its "Confirm" button leads to the confirmation.
class ZuvorodaShippingViewController : public uiTableViewController {
public:
    static constexpr char confirmSegue[] = "shippingToConfirm";

    explicit ZuvorodaShippingViewController(QWidget* parent = nullptr);

    void confirmButtonClicked();
    void performSegueWithIdentifier(const QString& identifier, QObject* sender) override;

    int numberOfSectionsInTableView(uiTableView&) override { return 0; }
    int numberOfRowsInSection(uiTableView&, int) override { return 0; }
    uiTableViewCell* cellForRowAtIndexPath(uiTableView& table, const uiIndexPath& path) override;
};
