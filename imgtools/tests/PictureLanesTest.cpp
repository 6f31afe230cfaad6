#include "imgtools/ImageWorker.h"

#include <QThread>
#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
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

namespace {

// Work on pictures of fake weights (the number in the name, "w<weight>-<index>") that checks the
// weight in hand whenever a picture starts.
struct Weighed {
    std::mutex mutex;
    long long weightInHand = 0;
    int inHand = 0;
    long long mostWithOthers = 0; // the most weight in hand while more than one picture was
    int mostInHand = 0;
    std::vector<int> heavyRanWith; // pictures in hand as each one above the budget started
    std::atomic_int weighed{0};
    long long budget = 0;

    static long long WeightOf(const QString& name) { return name.mid(1, name.indexOf('-') - 1).toLongLong(); }

    LaneWeights Weights() {
        return {[this](const QString& name) {
                    ++weighed;
                    return WeightOf(name);
                },
                budget};
    }

    auto Work() {
        return [this](const QString& name, int32_t index) {
            const long long weight = WeightOf(name);
            {
                std::lock_guard guard(mutex);
                weightInHand += weight;
                ++inHand;
                mostInHand = std::max(mostInHand, inHand);
                if (inHand > 1)
                    mostWithOthers = std::max(mostWithOthers, weightInHand);
                if (weight > budget)
                    heavyRanWith.push_back(inHand);
            }
            thread_local std::minstd_rand random(static_cast<unsigned>(index));
            QThread::usleep(200 + random() % 2000);
            {
                std::lock_guard guard(mutex);
                weightInHand -= weight;
                --inHand;
            }
            return Outcome{index, name};
        };
    }
};

QStringList WeighedNames(const std::vector<long long>& weights) {
    QStringList names;
    for (size_t i = 0; i < weights.size(); ++i)
        names << QStringLiteral("w%1-%2").arg(weights[i]).arg(i);
    return names;
}

} // namespace

// Light pictures share the lanes, heavy ones start only beside what leaves them within the
// budget, and one heavier than the whole budget runs alone instead of never.
TEST(PictureLanes, WeighedPicturesStartOnlyWithinTheBudgetOrAlone) {
    std::vector<long long> weights;
    for (int i = 0; i < 60; ++i)
        weights.push_back(i % 10 == 7 ? 250 : i % 10 == 3 ? 60 : i % 4 == 0 ? 0 : 10);
    const QStringList names = WeighedNames(weights);
    Weighed lanes;
    lanes.budget = 100;
    StopFlag stop{false};
    QStringList reported;
    ForEachPicture<Outcome>(
        names, stop, [&](const Outcome& o) { reported << o.name; }, lanes.Work(), 8, lanes.Weights());
    EXPECT_EQ(reported, names);
    EXPECT_EQ(lanes.weighed, 60);
    EXPECT_LE(lanes.mostWithOthers, 100);
    EXPECT_GT(lanes.mostInHand, 2);
    EXPECT_EQ(lanes.heavyRanWith, std::vector<int>(6, 1));
}

// A stop starts no new picture, whether the lanes wait for a picture that does not fit yet or
// for their turn, and the pictures in hand are reported in order.
TEST(PictureLanes, AStopEndsAWeighedRunWithThePicturesInHandReported) {
    std::vector<long long> weights;
    for (int i = 0; i < 40; ++i)
        weights.push_back(i % 3 == 0 ? 70 : 20);
    Weighed lanes;
    lanes.budget = 100;
    StopFlag stop{false};
    std::vector<int32_t> order;
    ForEachPicture<Outcome>(
        WeighedNames(weights), stop,
        [&](const Outcome& o) {
            order.push_back(o.index);
            if (o.index == 10)
                stop = true;
        },
        lanes.Work(), 8, lanes.Weights());
    ASSERT_GE(order.size(), 10u);
    EXPECT_LE(order.size(), 18u);
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(order[i], static_cast<int32_t>(i + 1));
    EXPECT_LE(lanes.mostWithOthers, 100);
    EXPECT_EQ(lanes.inHand, 0);
}
