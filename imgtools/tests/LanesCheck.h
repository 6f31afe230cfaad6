#pragma once

#include "imgtools/ImageWorker.h"
#include "imgtools/LaneBudget.h"
#include "imgtools/tests/Pictures.h"

#include <QThread>
#include <QThreadPool>
#include <functional>
#include <vector>

// The same folder run one picture at a time and on several lanes at once, for the three tools'
// workers: what the lanes change must be speed only.
namespace imgtools::test {

// Forty pictures of growing sizes, JPG and BMP in turn, so the lanes finish out of order.
inline void MakeFortyPictures(const QString& folder) {
    for (int i = 0; i < 40; ++i) {
        const bool jpeg = i % 2 == 0;
        MakePicture(folder + QStringLiteral("p%1.%2").arg(i, 2, 10, QChar('0')).arg(jpeg ? "jpg" : "bmp"),
                    40 + 13 * (i % 7) + i, 30 + 11 * (i % 5) + i, jpeg ? "JPG" : "BMP",
                    qRgb(20 + 5 * i, 200 - 3 * i, 90), qRgb(240 - 4 * i, 40, 10 + 6 * i));
    }
}

// Runs run() with the folder workers taking lanes pictures at once.
template <class Run> auto OnLanes(int lanes, Run&& run) {
    QThreadPool::globalInstance()->setMaxThreadCount(lanes);
    struct Restore {
        ~Restore() { QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount()); }
    } restore;
    return run();
}

// Runs worker on job with the folder workers taking lanes pictures at once: the numbers of its
// reports (indexOf), in the order they came. The run is stopped at its stopAt-th report (0:
// never).
template <class Job, class Report>
std::vector<int32_t> RunOnLanes(void (*worker)(Job, const Reporter<Report>&, const StopFlag&), const Job& job,
                                const std::function<int32_t(const Report&)>& indexOf, int lanes,
                                size_t stopAt = 0) {
    return OnLanes(lanes, [&] {
        StopFlag stop{false};
        std::vector<int32_t> order;
        worker(
            job,
            [&](const Report& r) {
                order.push_back(indexOf(r));
                if (order.size() == stopAt)
                    stop = true;
            },
            stop);
        return order;
    });
}

// Every entry of folder one is in folder many, byte for byte, and nothing else.
inline void ExpectSameOutputs(const QTemporaryDir& one, const QTemporaryDir& many) {
    const QStringList outputs = Entries(one.path());
    EXPECT_EQ(outputs.size(), 40);
    EXPECT_EQ(Entries(many.path()), outputs);
    for (const QString& name : outputs)
        EXPECT_EQ(ReadBytes(many.filePath(name)), ReadBytes(one.filePath(name))) << name.toStdString();
}

inline std::vector<int32_t> NumberedUpTo(int count) {
    std::vector<int32_t> numbered(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        numbered[static_cast<size_t>(i)] = i + 1;
    return numbered;
}

// Runs worker over a folder of forty pictures: with eight lanes every output is byte for byte
// the output of a run of one picture at a time, and the reports come in file order numbered from
// 1; a run stopped at its tenth report starts at most one picture a lane more, reports each
// picture it started and writes nothing else. jobFor makes the job of a run from src into out;
// indexOf reads a report's number.
template <class Job, class Report>
void ExpectLanesChangeOnlyTheSpeed(void (*worker)(Job, const Reporter<Report>&, const StopFlag&),
                                   const std::function<Job(const QString& src, const QString& out)>& jobFor,
                                   const std::function<int32_t(const Report&)>& indexOf) {
    constexpr int kLanes = 8;
    Folders folders;
    MakeFortyPictures(folders.src);
    const std::vector<int32_t> numbered = NumberedUpTo(40);

    QTemporaryDir one, many, stopped;
    EXPECT_EQ(RunOnLanes(worker, jobFor(folders.src, one.path() + "/"), indexOf, 1), numbered);
    EXPECT_EQ(RunOnLanes(worker, jobFor(folders.src, many.path() + "/"), indexOf, kLanes), numbered);
    ExpectSameOutputs(one, many);

    const std::vector<int32_t> order =
        RunOnLanes(worker, jobFor(folders.src, stopped.path() + "/"), indexOf, kLanes, 10);
    ASSERT_GE(order.size(), 10u);
    EXPECT_LE(order.size(), 10u + kLanes);
    EXPECT_EQ(order, std::vector<int32_t>(numbered.begin(), numbered.begin() + order.size()));
    EXPECT_EQ(Entries(stopped.path()).size(), static_cast<int>(order.size()));
}

// The same forty pictures on eight lanes under a memory budget that lets only a few of them in
// hand at once and the largest alone: every output is still byte for byte that of one lane.
template <class Job, class Report>
void ExpectABudgetChangesOnlyTheSpeed(
    void (*worker)(Job, const Reporter<Report>&, const StopFlag&),
    const std::function<Job(const QString& src, const QString& out)>& jobFor,
    const std::function<int32_t(const Report&)>& indexOf, long long bytesPerPixel) {
    Folders folders;
    MakeFortyPictures(folders.src);
    QTemporaryDir one, budgeted;
    EXPECT_EQ(RunOnLanes(worker, jobFor(folders.src, one.path() + "/"), indexOf, 1), NumberedUpTo(40));
    struct Restore {
        const long long budget = LaneBudget();
        ~Restore() { SetLaneBudget(budget); }
    } restore;
    // The pictures run from 40 x 30 to 152 x 108 pixels.
    SetLaneBudget(100 * 100 * bytesPerPixel);
    EXPECT_EQ(RunOnLanes(worker, jobFor(folders.src, budgeted.path() + "/"), indexOf, 8), NumberedUpTo(40));
    ExpectSameOutputs(one, budgeted);
}

} // namespace imgtools::test
