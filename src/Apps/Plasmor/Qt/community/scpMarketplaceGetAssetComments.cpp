#include "Apps/Plasmor/Qt/community/scpMarketplaceGetAssetComments.h"

#include "Apps/Plasmor/Qt/community/scpAnswerValues.h"

#include <vector>

using namespace scpAnswerValues;

namespace {

std::shared_ptr<scpCommentNode> createNode(const QVariantMap& record)
{
    auto node = std::make_shared<scpCommentNode>();
    node->authorId = text(record.value(QStringLiteral("AUTHORID"))).value_or(QString());
    node->authorName = text(record.value(QStringLiteral("AUTHORNAME"))).value_or(QString());
    node->authorImage = text(record.value(QStringLiteral("AUTHORIMAGE"))).value_or(QString());
    node->body = text(record.value(QStringLiteral("BODY"))).value_or(QString());
    node->commentId = text(record.value(QStringLiteral("COMMENTID"))).value_or(QString());
    node->timeStamp = record.value(QStringLiteral("TIMESTAMP"));
    return node;
}

/// Depth first, the roots in order, each node before its replies. Without
/// recursion: a page may chain every comment under the one before.
scpCommentNode* findNode(const QString& commentId, const scpCommentNodes& roots)
{
    std::vector<scpCommentNode*> pending;
    for (auto root = roots.crbegin(); root != roots.crend(); ++root)
        pending.push_back(root->get());
    while (!pending.empty()) {
        scpCommentNode* node = pending.back();
        pending.pop_back();
        if (node->commentId == commentId)
            return node;
        for (auto child = node->children.crbegin(); child != node->children.crend(); ++child)
            pending.push_back(child->get());
    }
    return nullptr;
}

}  // namespace

QString scpCommentNode::description() const
{
    return QStringLiteral("CommentId: %1, AuthorId: %2, AuthorName: %3, Body: %4, TimeStamp: %5")
        .arg(commentId, authorId, authorName, body, timeStamp.toString());
}

scpMarketplaceGetAssetComments::scpMarketplaceGetAssetComments(qint64 assetId, int page, Completion completion)
    : scpMarketplaceRequest(Delivery::AtOnce), mAssetId(assetId),
      mOptions{
          {QStringLiteral("page_size"), QStringLiteral("20")},
          {QStringLiteral("page_num"), QString::number(page)},
          {QStringLiteral("sort_by"), QStringLiteral("newest")},
      },
      mCompletion(std::move(completion))
{
    Q_ASSERT(mCompletion);
}

void scpMarketplaceGetAssetComments::startAsGuest(bool asGuest)
{
    begin([this, asGuest](vxMarketplace& client) { client.getAssetComments(mAssetId, asGuest, mOptions); });
}

scpCommentNodes scpMarketplaceGetAssetComments::commentTree(const QVariant& answer)
{
    scpCommentNodes roots;
    for (const QVariant& entry : list(map(answer).value(QStringLiteral("COMMENTINFO")))) {
        if (entry.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap record = entry.toMap();
        std::shared_ptr<scpCommentNode> node = createNode(record);
        const auto inReplyTo = record.constFind(QStringLiteral("INREPLYTO"));
        scpCommentNode* parent =
            inReplyTo == record.cend() ? nullptr : findNode(createNode(map(*inReplyTo))->commentId, roots);
        // A reply whose parent is not earlier in this page (on another page,
        // or listed after it) stands as a root, so it is still shown once.
        if (parent)
            parent->children.append(node);
        else
            roots.append(node);
    }
    return roots;
}

void scpMarketplaceGetAssetComments::didGetAssetComments(vxMarketplace&, const QVariant& answer)
{
    complete([this, answer] {
        mCompletion(commentTree(answer), vxMarketplace::totalPageCountFromResults(answer), std::nullopt);
    });
}

void scpMarketplaceGetAssetComments::fail(const vxMarketplaceError& error)
{
    complete([this, error] { mCompletion({}, 0, error); });
}
