#include "Apps/Plasmor/Qt/community/scpMarketplaceGetAssetComments.h"

#include "Apps/Plasmor/Qt/community/scpAnswerValues.h"

#include <QHash>

#include <algorithm>
#include <vector>

using namespace scpAnswerValues;

namespace {

QString commentIdOf(const QVariantMap& record)
{
    return text(record.value(QStringLiteral("COMMENTID"))).value_or(QString());
}

std::shared_ptr<scpCommentNode> createNode(const QVariantMap& record)
{
    auto node = std::make_shared<scpCommentNode>();
    node->authorId = text(record.value(QStringLiteral("AUTHORID"))).value_or(QString());
    node->authorName = text(record.value(QStringLiteral("AUTHORNAME"))).value_or(QString());
    node->authorImage = text(record.value(QStringLiteral("AUTHORIMAGE"))).value_or(QString());
    node->body = text(record.value(QStringLiteral("BODY"))).value_or(QString());
    node->commentId = commentIdOf(record);
    node->timeStamp = record.value(QStringLiteral("TIMESTAMP"));
    return node;
}

// Where a node of the page stands: its parent (an index into the page's
// nodes, -1 for a root) and its place among its parent's replies.
struct Placement {
    scpCommentNode* node;
    int parent;
    qsizetype place;
    int depth;
};

// Whether `a` comes before `b` depth first, the roots in order and each
// node before its replies: their paths from the roots compared place by
// place, an ancestor before its descendants. Paths are at most as long as
// the deepest reply.
bool comesFirst(const std::vector<Placement>& nodes, int a, int b)
{
    auto path = [&nodes](int index) {
        std::vector<qsizetype> places;
        for (; index >= 0; index = nodes[std::size_t(index)].parent)
            places.push_back(nodes[std::size_t(index)].place);
        std::reverse(places.begin(), places.end());
        return places;
    };
    return path(a) < path(b);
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

// One pass with an index of the ids: for each id the node that a depth-first
// search from the roots meets first, which appending a node can only change
// for the node's own id.
scpCommentNodes scpMarketplaceGetAssetComments::commentTree(const QVariant& answer)
{
    scpCommentNodes roots;
    std::vector<Placement> nodes;
    QHash<QString, int> firstWithId;
    for (const QVariant& entry : list(map(answer).value(QStringLiteral("COMMENTINFO")))) {
        if (entry.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap record = entry.toMap();
        std::shared_ptr<scpCommentNode> node = createNode(record);
        const auto inReplyTo = record.constFind(QStringLiteral("INREPLYTO"));
        // A reply whose parent is not earlier in this page (on another page,
        // or listed after it) stands as a root, so it is still shown once.
        int parent = inReplyTo == record.cend() ? -1 : firstWithId.value(commentIdOf(map(*inReplyTo)), -1);
        if (parent >= 0 && nodes[std::size_t(parent)].depth == deepestReply)
            parent = nodes[std::size_t(parent)].parent;
        scpCommentNodes& siblings = parent < 0 ? roots : nodes[std::size_t(parent)].node->children;
        nodes.push_back({node.get(), parent, siblings.size(), parent < 0 ? 0 : nodes[std::size_t(parent)].depth + 1});
        siblings.append(node);
        const int placed = int(nodes.size()) - 1;
        const auto first = firstWithId.find(node->commentId);
        if (first == firstWithId.end())
            firstWithId.insert(node->commentId, placed);
        else if (comesFirst(nodes, placed, *first))
            *first = placed;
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
