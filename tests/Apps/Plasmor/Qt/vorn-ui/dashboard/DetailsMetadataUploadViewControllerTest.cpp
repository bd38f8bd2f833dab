#include "Apps/Plasmor/Qt/vorn-ui/VornCommunityCardTestSupport.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornFallbackFontTestSupport.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/DetailsMetadataUploadViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornTextView.h"

#include <QClipboard>
#include <QFocusEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

namespace {

class UploadFormTest : public cardtest::CommunityCardTest {
protected:
    /// The form of a card over a local project, come from its menu.
    DetailsMetadataUploadViewController& form()
    {
        if (!card) {
            VornDetailsViewController& made = newCard();
            made.setAsset(scpLocalAsset(QStringLiteral("figure.kpf")));
            made.setVornDetailsState(scpProjectCard::BrowserLocalProjectMenu);
            made.setVornDetailsState(scpProjectCard::UploadForm);
        }
        // Once the flip from the menu has ended.
        const auto shown = [this] {
            return dynamic_cast<DetailsMetadataUploadViewController*>(card->childVCForDetails());
        };
        EXPECT_TRUE(bridgetest::processEventsUntil([&] { return shown() != nullptr; })) << "the upload form";
        return *shown();
    }
    /// The member taps into the view.
    /// The member taps into the view. The test's window is never the
    /// active one, so the view is made its window's focus and told so.
    static void tapInto(QTextEdit& view)
    {
        view.setFocus();
        QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(&view, &focus);
    }
    static bool editing(const QTextEdit& view) { return view.window()->focusWidget() == &view; }
    static void paste(QTextEdit& view, const QString& text)
    {
        QApplication::clipboard()->setText(text);
        view.paste();
    }
    static bool black(const QTextEdit& view)
    {
        return !VornTextView::showsPlaceholder(view);
    }
};

// Each field shows its grey hint until tapped; a tap empties it and turns
// it black once, and a later tap keeps what was typed.
TEST_F(UploadFormTest, ATapReplacesTheHintOnce)
{
    DetailsMetadataUploadViewController& shown = form();
    const std::pair<QTextEdit*, const char*> fields[] = {
        {shown.altViewProjectName(), DetailsMetadataUploadViewController::nameHint},
        {shown.altViewProjectDesc(), DetailsMetadataUploadViewController::descriptionHint},
        {shown.altViewProjectTags(), DetailsMetadataUploadViewController::tagsHint},
    };
    for (const auto& [view, hint] : fields) {
        EXPECT_EQ(view->toPlainText(), QLatin1String(hint));
        EXPECT_FALSE(black(*view)) << hint;
    }
    QTextEdit& name = *shown.altViewProjectName();
    tapInto(name);
    EXPECT_TRUE(name.toPlainText().isEmpty());
    EXPECT_TRUE(black(name));
    QTest::keyClicks(&name, "Dragon");
    tapInto(*shown.altViewProjectTags());
    tapInto(name);
    EXPECT_EQ(name.toPlainText(), "Dragon");
    EXPECT_TRUE(black(name));
}

// The heading was laid out for a narrower face than the system's own
// choice, in which its last letters were cut.
TEST_F(UploadFormTest, TheHeadingFitsItsWidth)
{
    const QLabel& heading = *form().altViewHeader();
    VORN_REQUIRE_FALLBACK_FONT();
    EXPECT_EQ(heading.text(), "Share with the Community");
    EXPECT_LE(heading.fontMetrics().horizontalAdvance(heading.text()), heading.contentsRect().width());
}

// Typed keys and pastes stop at the field's limit in UTF-16 units; a
// change over it is refused whole, one within it taken whole.
TEST_F(UploadFormTest, ChangesPastTheLimitAreRefusedWhole)
{
    DetailsMetadataUploadViewController& shown = form();
    const std::pair<QTextEdit*, int> fields[] = {
        {shown.altViewProjectName(), 25},
        {shown.altViewProjectDesc(), 245},
        {shown.altViewProjectTags(), 245},
    };
    for (const auto& [view, limit] : fields) {
        SCOPED_TRACE(limit);
        tapInto(*view);
        const QString start(limit - 2, u'a');
        view->setPlainText(start);
        view->moveCursor(QTextCursor::End);
        paste(*view, "xyz");
        EXPECT_EQ(view->toPlainText(), start);
        // An emoji is two units: it fits once, not twice.
        paste(*view, QStringLiteral("\U0001F600\U0001F600"));
        EXPECT_EQ(view->toPlainText(), start);
        paste(*view, QStringLiteral("\U0001F600"));
        EXPECT_EQ(view->toPlainText().size(), limit);
        QTest::keyClicks(view, "b");
        EXPECT_EQ(view->toPlainText().size(), limit);
        // A change over a selection counts what it replaces.
        view->selectAll();
        paste(*view, QString(limit, u'c'));
        EXPECT_EQ(view->toPlainText(), QString(limit, u'c'));
    }
}

// Return takes the keyboard away and, within the limit, still enters its
// line break; at the limit it only takes the keyboard away.
TEST_F(UploadFormTest, ReturnEndsEditingAndKeepsItsLineBreakWithinTheLimit)
{
    QTextEdit& name = *form().altViewProjectName();
    tapInto(name);
    QTest::keyClicks(&name, "Dragon");
    ASSERT_TRUE(editing(name));
    QTest::keyClick(&name, Qt::Key_Return);
    EXPECT_FALSE(editing(name));
    EXPECT_EQ(name.toPlainText(), "Dragon\n");

    tapInto(name);
    name.setPlainText(QString(25, u'a'));
    name.moveCursor(QTextCursor::End);
    QTest::keyClick(&name, Qt::Key_Return);
    EXPECT_FALSE(editing(name));
    EXPECT_EQ(name.toPlainText(), QString(25, u'a'));
}

// A field tapped and left empty counts as missing; cancel returns to the
// menu without an upload.
TEST_F(UploadFormTest, AnEmptiedFieldIsMissingAndCancelUploadsNothing)
{
    DetailsMetadataUploadViewController& shown = form();
    tapInto(*shown.altViewProjectName());
    QTest::keyClicks(shown.altViewProjectName(), "Dragon");
    tapInto(*shown.altViewProjectDesc());
    QTest::keyClicks(shown.altViewProjectDesc(), "A dragon.");
    tapInto(*shown.altViewProjectTags());
    shown.uploadButton()->click();
    QMessageBox* alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->windowTitle(), "Missing Fields");
    answer(*alert);
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return !delegate->alertOverlay(); }));

    form().cancelButton()->click();
    EXPECT_EQ(card->getVornDetailsState(), scpProjectCard::BrowserLocalProjectMenu);
    EXPECT_TRUE(server->web().requests().empty());
}

}  // namespace
