/*
 * Fills in the billing screen on a navigation stack and checks the form map it keeps, then follows
 * its button to the shipping and confirmation screens. Names and mail address are stored in
 * Constants before the screen is built, which is how they come to be prefilled. From there each
 * field, the title control and the country list write their own key of the map. Text counts once
 * the field reports the end of editing, so the tests emit that signal themselves.
 */
#include "Zuvoroda/Classes/UI/ZuvorodaBillingViewController.h"

#include "Components/Qt/Utilities/uiNavigationController.h"
#include "Components/Qt/ZelkDashboard/SegmentedControl.h"
#include "Zuvoroda/Classes/UI/StorefrontTestSupport.h"
#include "Zuvoroda/Client/Constants.h"

#include <QLineEdit>

namespace {

class BillingTest : public storefronttest::StorefrontTest {
protected:
    void SetUp() override
    {
        StorefrontTest::SetUp();
        Constants::setFirstName(QStringLiteral("Ada"));
        Constants::setLastName(QStringLiteral("Lovelace"));
        Constants::setEmail(QStringLiteral("ada@example.org"));
        billing = new ZuvorodaBillingViewController;
        stack = new uiNavigationController(billing, window.get());
        stack->resize(window->size());
        stack->show();
    }
    static void finishEditing(QLineEdit* field, const QString& text)
    {
        ASSERT_TRUE(field);
        field->setText(text);
        emit field->editingFinished();
    }
    // Gives null while a screen has no right button, hence the asserts before its text is read or
    // it is triggered.
    QAction* rightButton(QWidget* screen) { return stack->navigationItem(screen).rightBarButtonItem; }

    ZuvorodaBillingViewController* billing = nullptr;
    uiNavigationController* stack = nullptr;
};


// The stored names and address are in the form at once; every other key
// comes when its field ends editing.
TEST_F(BillingTest, TheFormHoldsThePrefilledFieldsThenEachEditedOne)
{
    const QMap<QString, QString> prefilled{
        {"firstname", "Ada"}, {"lastname", "Lovelace"}, {"email", "ada@example.org"}};
    // Comparing whole maps also shows that no further key, such as an empty phone or title, is
    // there at the start.
    EXPECT_EQ(billing->form, prefilled);
    savePicture(window.get(), QStringLiteral("billing"));

    struct Case {
        QLineEdit* field;
        const char* key;
    };
    const Case cases[] = {
        {billing->firstNameField(), "firstname"},
        {billing->lastNameField(), "lastname"},
        {billing->emailField(), "email"},
        {billing->phoneField(), "phone"},
        {billing->address1Field(), "address1"},
        {billing->address2Field(), "address2"},
        {billing->zipField(), "zip"},
        {billing->cityField(), "city"},
        {billing->discountField(), "discount"},
    };
    for (const Case& c : cases) {
        // Each text names its key, so a field wired to the wrong key fails at once.
        const QString text = QStringLiteral("text of ") + c.key;
        finishEditing(c.field, text);
        EXPECT_EQ(billing->form.value(c.key), text) << c.key;
    }
    // Three prefilled keys are overwritten and six are new, which makes nine. Title and country
    // are missing because nothing has chosen them.
    EXPECT_EQ(billing->form.size(), 9);
}

// Any segment but the first is "Miss".
TEST_F(BillingTest, TheTitleSegmentStoresMrOrMiss)
{
    SegmentedControl* title = billing->titleControl();
    ASSERT_TRUE(title);
    EXPECT_FALSE(billing->form.contains("title"));
    // Segment 0 comes last, so that "Mr" has to replace a stored "Miss" instead of merely being
    // the starting value.
    for (const auto& [segment, stored] : {std::pair{1, "Miss"}, {2, "Miss"}, {0, "Mr"}}) {
        title->setSelectedSegmentIndex(segment);
        title->valueChanged(*title);
        EXPECT_EQ(billing->form.value("title"), stored) << segment;
    }
}

// The country row lists the two countries; the label picked is stored and
// the list goes.
TEST_F(BillingTest, ThePickedCountryIsStored)
{
    // Section 1, row 4 is the country row. The pushed list must have the billing screen as its
    // delegate, as that is where the choice is reported.
    billing->didSelectRowAtIndexPath(*billing->tableView(), {1, 4});
    auto* list = dynamic_cast<SectionItemSelectDetailViewController*>(stack->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->choices, (std::vector<SectionItemChoice>{{"country1", "country1"}, {"country2", "country2"}}));
    EXPECT_EQ(list->delegate, billing);
    // Rows count from 0, so row 1 is the second choice, "country2". Selecting it also has to pop
    // the list.
    list->didSelectRowAtIndexPath(*list->tableView(), {0, 1});
    EXPECT_EQ(billing->form.value("country"), "country2");
    EXPECT_EQ(stack->topViewController(), billing);
}

// "Shipping" moves on with no field filled and hands nothing on; the
// shipping screen has no rows and leads to the confirmation.
TEST_F(BillingTest, ShippingAlwaysMovesOnToAnEmptyScreenThatConfirms)
{
    // clear() does not emit editingFinished, so this empties what the user sees without ending an
    // edit.
    for (QLineEdit* field : {billing->firstNameField(), billing->lastNameField(), billing->emailField()})
        field->clear();
    ASSERT_TRUE(rightButton(billing));
    EXPECT_EQ(rightButton(billing)->text(), "Shipping");
    EXPECT_EQ(uiBarButtonItemStyle(*rightButton(billing)), uiBarButtonStyle::Bordered);
    rightButton(billing)->trigger();
    auto* shipping = dynamic_cast<ZuvorodaShippingViewController*>(stack->topViewController());
    ASSERT_TRUE(shipping);
    EXPECT_EQ(shipping->tableView()->numberOfSections(), 0);
    savePicture(window.get(), QStringLiteral("shipping"));

    ASSERT_TRUE(rightButton(shipping));
    EXPECT_EQ(rightButton(shipping)->text(), "Confirm");
    rightButton(shipping)->trigger();
    // Billing, shipping and confirmation: each step is pushed and none replaces the one before.
    EXPECT_EQ(stack->viewControllers().size(), 3);
    EXPECT_EQ(stack->navigationItem(stack->topViewController()).title, "Confirmation");
}

}  // namespace
