#include "imgtools/ImageWorker.h"

#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <random>
#include <stdexcept>
#include <vector>

using namespace imgtools;

namespace {

struct Outcome {
    int32_t index = 0;
    QString name;
};

QStringList Names(int count) {
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("p%1.jpg").arg(i);
    return names;
}

// Work that takes a random while and keeps count of the pictures in hand at once and of those
// started but not yet reported.
struct Lanes {
    std::atomic_int inHand{0}, mostInHand{0}, started{0};
    std::atomic_int reported{0}, mostAhead{0};

    auto Work() {
        return [this](const QString& name, int32_t index) {
            const int now = ++inHand;
            int seen = mostInHand;
            while (now > seen && !mostInHand.compare_exchange_weak(seen, now)) {
            }
            const int ahead = ++started - reported;
            seen = mostAhead;
            while (ahead > seen && !mostAhead.compare_exchange_weak(seen, ahead)) {
            }
            thread_local std::minstd_rand random(static_cast<unsigned>(index));
            QThread::usleep(200 + random() % 3000);
            --inHand;
            return Outcome{index, name};
        };
    }
};

} // namespace

TEST(PictureLanes, ReportsLeaveInFileOrderFromTheCallingThreadWithSeveralPicturesInHand) {
    const QStringList names = Names(40);
    Lanes lanes;
    StopFlag stop{false};
    std::vector<int32_t> order;
    QStringList reportedNames;
    bool allOnCaller = true;
    const auto caller = QThread::currentThread();
    ForEachPicture<Outcome>(
        names, stop,
        [&](const Outcome& o) {
            order.push_back(o.index);
            reportedNames << o.name;
            allOnCaller = allOnCaller && QThread::currentThread() == caller;
            ++lanes.reported;
        },
        lanes.Work(), 4);
    std::vector<int32_t> expected(40);
    for (int i = 0; i < 40; ++i)
        expected[static_cast<size_t>(i)] = i + 1;
    EXPECT_EQ(order, expected);
    EXPECT_EQ(reportedNames, names);
    EXPECT_TRUE(allOnCaller);
    EXPECT_GT(lanes.mostInHand, 1);
    EXPECT_LE(lanes.mostInHand, 4);
    EXPECT_LE(lanes.mostAhead, 4);
}

TEST(PictureLanes, AStopStartsNoNewPictureAndReportsThoseInHand) {
    const QStringList names = Names(40);
    Lanes lanes;
    StopFlag stop{false};
    std::vector<int32_t> order;
    ForEachPicture<Outcome>(
        names, stop,
        [&](const Outcome& o) {
            order.push_back(o.index);
            ++lanes.reported;
            if (o.index == 10)
                stop = true;
        },
        lanes.Work(), 4);
    ASSERT_GE(order.size(), 10u);
    EXPECT_LE(order.size(), 14u);
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(order[i], static_cast<int32_t>(i + 1));
    EXPECT_EQ(lanes.started, static_cast<int>(order.size()));
}

// A failure that leaves a picture's work, or the report, ends the run as it does one picture at
// a time: after the pictures before it are reported, with every lane ended.
TEST(PictureLanes, AnExceptionEndsTheRunInOrderWithEveryLaneEnded) {
    const QStringList names = Names(20);
    StopFlag stop{false};
    for (const bool inReport : {false, true}) {
        std::vector<int32_t> order;
        std::atomic_int inHand{0};
        const auto work = [&](const QString& name, int32_t index) {
            ++inHand;
            QThread::usleep(500);
            --inHand;
            if (!inReport && index == 5)
                throw std::runtime_error("broken");
            return Outcome{index, name};
        };
        EXPECT_THROW(ForEachPicture<Outcome>(
                         names, stop,
                         [&](const Outcome& o) {
                             if (inReport && o.index == 5)
                                 throw std::runtime_error("window");
                             order.push_back(o.index);
                         },
                         work, 4),
                     std::runtime_error);
        EXPECT_EQ(order, std::vector<int32_t>({1, 2, 3, 4}));
        EXPECT_EQ(inHand, 0);
    }
}
