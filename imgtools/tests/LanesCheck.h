#pragma once

#include "imgtools/ImageWorker.h"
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
    const auto run = [&](const QString& out, int lanes, size_t stopAt) {
        QThreadPool::globalInstance()->setMaxThreadCount(lanes);
        StopFlag stop{false};
        std::vector<int32_t> order;
        worker(
            jobFor(folders.src, out),
            [&](const Report& r) {
                order.push_back(indexOf(r));
                if (order.size() == stopAt)
                    stop = true;
            },
            stop);
        QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount());
        return order;
    };
    std::vector<int32_t> numbered(40);
    for (int i = 0; i < 40; ++i)
        numbered[static_cast<size_t>(i)] = i + 1;

    QTemporaryDir one, many, stopped;
    EXPECT_EQ(run(one.path() + "/", 1, 0), numbered);
    EXPECT_EQ(run(many.path() + "/", kLanes, 0), numbered);
    const QStringList outputs = Entries(one.path());
    EXPECT_EQ(outputs.size(), 40);
    EXPECT_EQ(Entries(many.path()), outputs);
    for (const QString& name : outputs)
        EXPECT_EQ(ReadBytes(many.filePath(name)), ReadBytes(one.filePath(name))) << name.toStdString();

    const std::vector<int32_t> order = run(stopped.path() + "/", kLanes, 10);
    ASSERT_GE(order.size(), 10u);
    EXPECT_LE(order.size(), 10u + kLanes);
    EXPECT_EQ(order, std::vector<int32_t>(numbered.begin(), numbered.begin() + order.size()));
    EXPECT_EQ(Entries(stopped.path()).size(), static_cast<int>(order.size()));
}

} // namespace imgtools::test
