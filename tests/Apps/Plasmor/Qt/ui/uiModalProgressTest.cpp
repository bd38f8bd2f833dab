/*
 * Checks that the progress widget covers its parent, follows the work's value or caption, and
 * deletes itself when the work ends.
 */
#include "Apps/Plasmor/Qt/ui/uiModalProgress.h"

#include "Components/Base/Utility/vxUtilProgress.h"
#include "Framework/Platform/Bridge/akProgress.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(ModalProgress, CoversItsParentFollowsTheWorkAndGoesWhenItEnds)
{
    QWidget parent;
    parent.resize(768, 1024);
    akProgress progress;
    // The QPointer turns null when the widget deletes itself, which the end of the test waits for.
    QPointer<uiModalProgress> modal = new uiModalProgress(progress, QStringLiteral("Exporting"), &parent, false);
    EXPECT_EQ(modal->geometry(), parent.rect());
    EXPECT_EQ(modal->label()->text(), QStringLiteral("Exporting"));

    progress.setValue(0.25);
    // The bar counts in thousandths.
    EXPECT_EQ(modal->progress()->value(), 250);
    // A caption counts by its leading number.
    progress.vxUtilProgress()->setCaption("0.5 of the textures");
    EXPECT_EQ(modal->progress()->value(), 500);

    progress.setValue(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return modal.isNull(); }, 60000));
}

}  // namespace
