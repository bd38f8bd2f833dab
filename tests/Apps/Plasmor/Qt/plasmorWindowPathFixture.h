// The real window with the rooms, the browser and the card installed as
// the program installs them, and the steps a user takes in it.
#pragma once

#include "Apps/Plasmor/Qt/scpShellTestSupport.h"
#include "Apps/Plasmor/Qt/ui/FileIO.h"
#include "Apps/Plasmor/Qt/ui/Help/uiHelpFormSheet.h"
#include "Apps/Plasmor/Qt/ui/Help/uiHelpPromptView.h"
#include "Apps/Plasmor/Qt/ui/Help/uiHelpViewController.h"
#include "Apps/Plasmor/Qt/ui/colorWheel/iPColorChipView.h"
#include "Apps/Plasmor/Qt/ui/colorWheel/iPColorSelectorView.h"
#include "Apps/Plasmor/Qt/ui/colorWheel/iPColorSelectorViewController.h"
#include "Apps/Plasmor/Qt/ui/colorWheel/iPColorSliderSet.h"
#include "Apps/Plasmor/Qt/ui/colorWheel/iPColorWheelView.h"
#include "Apps/Plasmor/Qt/ui/slider/iPSlider.h"
#include "Apps/Plasmor/Qt/ui/uiViewPty.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornComponentStyleManager.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornDashboardViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornDetailsViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/LocalMenuTestSupport.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/CreateToolsViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/ImageSearchViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/PaintToolsViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/PhotoShootToolsViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/SculptToolsViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/SizeStrengthViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/SwatchPaletteViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornToolButton.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornToolsPanel.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornWorkspaceRooms.h"
#include "Components/Qt/BladeController/BladeContainerViewController.h"
#include "Components/Qt/BladeController/BladeControllerManager.h"
#include "Components/Qt/BladeController/TabButton.h"
#include "Components/Qt/BladeController/TabHandlesViewController.h"
#include "Components/Qt/HierarchyNavigator/HierarchyCell.h"
#include "Components/Qt/HierarchyNavigator/HierarchyStripView.h"
#include "Framework/Platform/Bridge/akContext.h"
#include "Framework/Platform/Bridge/akProperty.h"
#include "Framework/Platform/Window/akGLView.h"

#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <optional>

namespace windowpathtest {

class WindowPathTest : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        VornComponentStyleManager::install();
        scpWorkspaceRooms::install(&rooms);
        scpMainViewController::setDashboardMaker(
            [](scpMainViewController& presenter) { return new VornDashboardViewController(presenter); });
        scpMainViewController::setProjectCardMaker(
            [](scpMainViewController& presenter) { return new VornDetailsViewController(presenter); });
        ShellTest::SetUp();
    }
    void TearDown() override
    {
        ShellTest::TearDown();
        scpWorkspaceRooms::install(nullptr);
        scpMainViewController::setDashboardMaker({});
        scpMainViewController::setProjectCardMaker({});
        uiComponentStyle::install(nullptr, nullptr);
    }

    scpMainViewController& workspace() const { return *delegate->mainVC(); }
    template <class Panel>
    Panel* panel() const
    {
        // The panels declare no meta-objects of their own: a typed look-up
        // would take any widget.
        for (QWidget* widget : workspace().findChildren<QWidget*>())
            if (auto* found = dynamic_cast<Panel*>(widget); found && found->isVisible())
                return found;
        return nullptr;
    }
    [[nodiscard]] bool waitFor(const std::function<bool()>& done, int ms = 60000) const
    {
        return bridgetest::processEventsUntil(done, ms);
    }
    QString overlaysLastWords() const { return shelltest::overlaysLastWords(*delegate); }
    /// A drag on the figure, in the view's points, `beforeRelease` (may be
    /// empty) run just before its end; true when it left an edit to undo.
    bool stroke(QPoint from, QPoint to, const std::function<void()>& beforeRelease = {})
    {
        call("eraseCurrentDocumentUndo");
        QWidget* view = workspace().glView();
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        for (int step = 1; step <= 8; ++step) {
            QTest::mouseMove(view, from + (to - from) * step / 8);
            QTest::qWait(20);
        }
        if (beforeRelease)
            beforeRelease();
        QTest::mouseRelease(view, Qt::LeftButton, {}, to);
        return waitFor([] { return akHaveUndoStates(); }, 30000);
    }
    void pressButton(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    VornDetailsViewController* openCard()
    {
        pressButton(workspace().cardButton());
        auto* card = static_cast<VornDetailsViewController*>(workspace().projectCard());
        if (!card || !waitFor([&] {
                LocalDetailsMenuViewController* menu = localmenutest::localMenu(*card);
                return menu && menu->isVisible() && menu->localTableView()->numberOfRows() > 0;
            }))
            return nullptr;
        // The workspace's corner buttons stay away while the card shows,
        // whatever the room's blades do under it.
        for (QWidget* corner : {static_cast<QWidget*>(workspace().undoButton()),
                                static_cast<QWidget*>(workspace().redoButton()),
                                static_cast<QWidget*>(workspace().cardButton())})
            EXPECT_FALSE(corner->isVisible());
        return card;
    }
    VornDashboardViewController* dashboard() const
    {
        return static_cast<VornDashboardViewController*>(workspace().dashboard());
    }
    /// The browser's "Create New" once it shows.
    void pressCreateNew()
    {
        ASSERT_TRUE(waitFor([&] { return dashboard() && dashboard()->isVisible(); }));
        pressButton(dashboard()->createNewButton());
    }
    /// Chooses the project in the browser and opens it from its card.
    void openFromBrowser(const QString& project)
    {
        ASSERT_TRUE(dashboard());
        VornDashboardViewController& browser = *dashboard();
        qsizetype item = 0;
        while (item < browser.localAssets().size() && browser.localAssets()[item].filename() != project)
            ++item;
        ASSERT_LT(item, browser.localAssets().size()) << project.toStdString();
        browser.collectionViewDidSelectItemAtIndexPath(*browser.projectsCollectionView(), {0, int(item)});
        VornDetailsViewController* card = nullptr;
        ASSERT_TRUE(waitFor([&] { return (card = dynamic_cast<VornDetailsViewController*>(browser.detailsVC())); }));
        ASSERT_TRUE(localmenutest::tapRow(*card, QStringLiteral("Open")));
        ASSERT_TRUE(waitFor([&] { return !workspace().dashboard(); }));
    }
    /// Nothing a card or the browser left behind stands over the figure.
    bool figureOnTop() const
    {
        QWidget* window = workspace().window();
        QWidget* top = window->childAt(window->rect().center());
        return top && (top == workspace().glView() || workspace().glView()->isAncestorOf(top));
    }
    void chooseOnCard(const char* action)
    {
        VornDetailsViewController* card = openCard();
        ASSERT_TRUE(card);
        ASSERT_TRUE(localmenutest::tapRow(*card, QString::fromLatin1(action)));
        ASSERT_TRUE(waitFor([&] { return !workspace().projectCard() && workspace().cardButton()->isVisible(); }));
    }
    /// Saves the changed project from the card, then goes back to the
    /// projects from it.
    void saveAndGoBack()
    {
        VornDetailsViewController* card = openCard();
        ASSERT_TRUE(card);
        ASSERT_TRUE(localmenutest::tapRow(*card, QStringLiteral("Save (overwrite existing)")));
        ASSERT_TRUE(localmenutest::tapRow(*card, QStringLiteral("Go to My Projects")));
        ASSERT_TRUE(waitFor([&] { return !workspace().projectCard() && workspace().cardButton()->isVisible(); }));
    }
    TabButton* tab(const char* id) const
    {
        for (TabButton* tab : BladeControllerManager::instance().tabHandlesVC()->tabs())
            if (tab->tabId() == QLatin1String(id))
                return tab;
        return nullptr;
    }
    /// Taps a cell of a strip as a finger would.
    static void tapCell(HierarchyStripView& strip, const HierarchyIndexPath& path)
    {
        QTest::mouseClick(strip.cellForItem(path)->contentView(), Qt::LeftButton);
    }
    /// How far, on average, the pixels under the body stroke are from a colour.
    static double distanceOnTheStroke(const QImage& picture, const QColor& colour)
    {
        double sum = 0;
        int count = 0;
        for (int y = 440; y <= 540; y += 10, ++count) {
            const QColor pixel = picture.pixelColor(384 * picture.width() / 768, y * picture.height() / 1024);
            sum += std::hypot(pixel.red() - colour.red(), pixel.green() - colour.green(), pixel.blue() - colour.blue());
        }
        return sum / count;
    }
    /// The swatch whose colour is least like the body's now.
    static int farthestSwatchFrom(const iPColorSelectorView& swatches, const QImage& picture)
    {
        int farthest = 0;
        for (int i = 1; i < swatches.colors().size(); ++i)
            if (distanceOnTheStroke(picture, swatches.colors()[i]) >
                distanceOnTheStroke(picture, swatches.colors()[farthest]))
                farthest = i;
        return farthest;
    }
    /// A picture of the user's, as a file.
    QString userPicture()
    {
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(QColor(200, 40, 160));
        const QString file = home.filePath(QStringLiteral("my-picture.png"));
        return picture.save(file) ? file : QString();
    }
    /// The render room's stage shows a composed picture and the overlay has
    /// gone; under the sanitizers on a loaded machine that can take over a
    /// minute.
    bool pictureShown(PhotoShootToolsViewController& room)
    {
        return waitFor([&] { return room.showsPicture() && !delegate->alertOverlay(); }, 180000);
    }
    /// Quits as the window's closing does, and starts again; `meanwhile`
    /// (may be empty) runs while the program is not running.
    void quitAndStartAgain(const std::function<void()>& meanwhile = {})
    {
        delegate->willResignActive();
        delegate->didEnterBackground();
        delegate.reset();
        if (meanwhile)
            meanwhile();
        delegate = std::make_unique<scpAppDelegate>(&akUI::initialize);
        delegate->didFinishLaunching();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(delegate->window()));
    }
    void bake()
    {
        CreateToolsViewController* create = panel<CreateToolsViewController>();
        ASSERT_TRUE(create);
        pressButton(create->bakeButton());
    }

    vornWorkspaceRooms rooms;
};

}  // namespace windowpathtest
