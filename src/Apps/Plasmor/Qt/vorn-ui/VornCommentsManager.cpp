/*
 * Fetches comment pages once the shared client is free and turns each page's trees into two
 * parallel lists, comments and depths. The lists are changed together, so one index serves both.
 */
#include "Apps/Plasmor/Qt/vorn-ui/VornCommentsManager.h"

#include "Components/Qt/MarketPlace/vxMarketplace.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <utility>
#include <vector>

namespace {

// The client tells only its delegate when an exchange ends, and that
// belongs to whoever started it: look again a little later.
constexpr int commentsBusyRetryMs = 50;

}  // namespace

VornCommentsManager& VornCommentsManager::instance()
{
    static VornCommentsManager manager;
    return manager;
}

void VornCommentsManager::clearFlattenedComments()
{
    mFlattenedComments.clear();
    mFlattenedCommentLevels.clear();
}

void VornCommentsManager::getAssetComments(qint64 assetId, int page, std::function<void()> completion)
{
    // The manager is a static that lives until exit, so the application object serves as the
    // context that ends the waiting.
    whenClientIsFree(QCoreApplication::instance(), [this, assetId, page, completion = std::move(completion)] {
        auto request = scpMarketplaceGetAssetComments::getAssetCommentsWithAssetId(
            assetId, page,
            [this, page, completion](const scpCommentNodes& roots, qint64, const scpMarketplaceRequest::Error&) {
                // Emptied when the answer arrives, not when the fetch starts, so the old comments
                // stay available meanwhile.
                if (page == 1)
                    clearFlattenedComments();
                flattenCommentSubTrees(roots);
                mCurrentpage = page;
                if (completion)
                    completion();
            });
        request->startAsGuest(vxMarketplace::sharedInstance().userID().isEmpty());
    });
}

void VornCommentsManager::whenClientIsFree(QObject* context, std::function<void()> action)
{
    // With a free client the action runs before this call returns.
    if (!vxMarketplace::sharedInstance().processingRequest()) {
        action();
        return;
    }
    QPointer<QObject> guard(context);
    QTimer::singleShot(commentsBusyRetryMs, context, [guard, action = std::move(action)] {
        if (guard)
            whenClientIsFree(guard, action);
    });
}

// Pre-order, without recursion: a page may chain every comment under the one
// before it.
void VornCommentsManager::flattenCommentSubTrees(const scpCommentNodes& comments)
{
    // Comments still to be listed, the next one at the back. Roots A (children B and C) and D
    // start as D, A. Taking A pushes C, then B, so the result is A 0, B 1, C 1, D 0.
    std::vector<std::pair<std::shared_ptr<scpCommentNode>, int>> pending;
    for (auto root = comments.crbegin(); root != comments.crend(); ++root)
        pending.emplace_back(*root, 0);
    while (!pending.empty()) {
        auto [node, level] = std::move(pending.back());
        pending.pop_back();
        mFlattenedComments.append(node);
        mFlattenedCommentLevels.append(level);
        // Pushed in reverse, so that the first child is taken next.
        for (auto child = node->children.crbegin(); child != node->children.crend(); ++child)
            pending.emplace_back(*child, level + 1);
    }
}
