// A navigator under test: a 768 x 97 strip over a small tree, shown, with
// instant slides unless a test wants real ones.
#pragma once

#include "Components/Qt/BladeController/BladeAnimation.h"
#include "Components/Qt/HierarchyNavigator/HierarchyCell.h"
#include "Components/Qt/HierarchyNavigator/HierarchyFlowLayout.h"
#include "Components/Qt/HierarchyNavigator/HierarchyNavigatorViewController.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

namespace hierarchytest {

inline QVariantMap item(const QString& name, const QVariantList& children = {}, const QString& type = {})
{
    QVariantMap map{{QStringLiteral("name"), name}};
    if (!children.isEmpty())
        map.insert(QStringLiteral("children"), children);
    if (!type.isEmpty())
        map.insert(QStringLiteral("type"), type);
    return map;
}

/// Lets queued completions run until nothing is left.
inline void settle()
{
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
}

/// Roots: "A" (children "A1", and "A2" with "A2a", "A2b"), "B" (a leaf),
/// "C" (dynamic), "D" (child "D1").
class NavigatorTest : public testing::Test {
protected:
    NavigatorTest()
    {
        BladeAnimation::setAnimationsInstant(true);
        roots = {item("A", {item("A1"), item("A2", {item("A2a"), item("A2b")})}), item("B"),
                 item("C", {}, QStringLiteral("dynamic")), item("D", {item("D1")})};
        navigator.setRootItems(roots);
        navigator.setGeometry(0, 0, 768, 97);
        navigator.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        strip().reloadData();
    }
    ~NavigatorTest() override { BladeAnimation::setAnimationsInstant(false); }

    HierarchyStripView& strip() { return *navigator.collectionView(); }

    /// The names the strip shows, section by section.
    std::vector<QStringList> shown()
    {
        std::vector<QStringList> sections(strip().numberOfSections());
        for (int s = 0; s < strip().numberOfSections(); ++s) {
            for (int i = 0; i < strip().numberOfItemsInSection(s); ++i)
                sections[s] << strip().cellForItem({s, i})->name();
        }
        return sections;
    }

    /// The names of the model's levels.
    std::vector<QStringList> model()
    {
        std::vector<QStringList> levels;
        for (const QList<QVariantMap>& level : navigator.currentItems()) {
            levels.emplace_back();
            for (const QVariantMap& entry : level)
                levels.back() << entry.value(QStringLiteral("name")).toString();
        }
        return levels;
    }

    /// A click at the centre of the item's cell, through the window.
    void tap(const HierarchyIndexPath& path)
    {
        HierarchyCell* cell = strip().cellForItem(path);
        ASSERT_NE(cell, nullptr);
        const QPoint at = cell->mapTo(&navigator, cell->rect().center());
        QTest::mouseClick(navigator.windowHandle(), Qt::LeftButton, {}, at);
        settle();
    }

    QList<QVariantMap> roots;
    HierarchyNavigatorViewController navigator{std::make_unique<HierarchyFlowLayout>()};
};

}  // namespace hierarchytest
