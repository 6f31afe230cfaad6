/*
 * Keeps an import run's posts in a transaction that it begins only when the run owns one. The
 * caller calls Posted after each post, CommitWhenDue between posts and Commit once at the end.
 */
#include "tools/picload/PostBatches.h"

#include "platform/ado/Connection.h"

namespace picload {

PostBatches::PostBatches(zz::ado::TADOConnection* connection)
    : connection_(connection != nullptr && !connection->InTransaction() ? connection : nullptr) {
    if (connection_ == nullptr)
        return;
    batched_ = !connection_->CommitStoresWholeSource();
    connection_->BeginTrans();
}

void PostBatches::Posted() {
    if (posts_++ == 0)
        firstPost_.start();
}

void PostBatches::CommitWhenDue() {
    // For example, 40 posts whose first is 2.1 seconds old commit now, while 40 posts at 1.5
    // seconds wait. An unowned or whole-source connection never commits here.
    if (!batched_ || posts_ == 0 || (posts_ < kBatchPosts && firstPost_.elapsed() < kBatchMilliseconds))
        return;
    connection_->CommitTrans();
    posts_ = 0;
    connection_->BeginTrans();
}

void PostBatches::Commit() {
    // A commit that failed may have ended the transaction already, dropping its batch.
    if (connection_ != nullptr && connection_->InTransaction())
        connection_->CommitTrans();
    connection_ = nullptr;
}

} // namespace picload
