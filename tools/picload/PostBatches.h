#pragma once

#include <QElapsedTimer>

namespace zz::ado {
class TADOConnection;
}

namespace picload {

// The transaction of an import run's posts. A database takes them in batches: a batch is
// committed once it holds kBatchPosts posts or its first post is kBatchMilliseconds old, so a
// run that is killed loses at most its last batch, and never part of a post. A source whose
// commit stores it whole (a workbook) takes the whole run in one commit at its end. Nothing is
// begun when there is no connection or the caller holds a transaction already: committing is
// then the caller's.
class PostBatches {
public:
    static constexpr int kBatchPosts = 100;
    static constexpr qint64 kBatchMilliseconds = 2000;

    explicit PostBatches(zz::ado::TADOConnection* connection);

    // One more post in the current batch.
    void Posted();
    // Commits the current batch when it is due and begins the next one.
    void CommitWhenDue();
    // Commits what was posted since the last commit; no batch follows.
    void Commit();

private:
    zz::ado::TADOConnection* connection_; // null when the run does not own the transaction
    bool batched_ = false;
    int posts_ = 0;
    QElapsedTimer firstPost_;
};

} // namespace picload
