#pragma once

#include <QStringList>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Several pictures of a folder run in hand at once, one per lane (thread), while the run's reports
// still leave one at a time, in file order, from the calling thread: the window sees exactly the
// sequence a one-picture-at-a-time run gives. A lane starts a picture only while fewer than
// `lanes` pictures are started and not yet reported (fewer still before the first reports), so
// a stop leaves at most one picture per lane to finish, and a slow window holds the lanes back
// instead of letting them run ahead. When the pictures are weighed, a lane also starts one only
// while it fits beside the pictures in hand within the run's memory budget.
namespace imgtools {

// How many pictures a folder run works on at once: one per core, as Qt's global thread pool
// counts them.
int PictureLanes();

// What the pictures of a run weigh, and how much of it the lanes may hold at once. weigh(name)
// gives the memory the work on a picture takes at its peak, in bytes; it is called once for each
// picture a lane is about to start, on that lane, and must not throw. A picture starts only
// while the weights of the pictures in hand (started, their work not yet returned) and its own
// stay within budget, or when no other picture is in hand: a picture heavier than the budget
// runs alone rather than never. Without weigh, the lanes start pictures by their count alone.
struct LaneWeights {
    std::function<long long(const QString& name)> weigh;
    long long budget = 0;
};

template <class Report, class ReportTo, class Work>
void ForEachPictureInLanes(const QStringList& files, const std::atomic_bool& stop, const ReportTo& report,
                           Work& work, int lanes, const LaneWeights& weights = {}) {
    const int count = static_cast<int>(files.size());
    struct Done {
        std::optional<Report> report;
        std::exception_ptr error;
    };
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Done> done(static_cast<size_t>(count));
    int next = 0;     // the next picture a lane may start
    int reported = 0; // pictures handed to report
    bool ended = false;
    int lanesLeft = 0; // lanes still able to start a picture
    // The weight of the next picture once a lane has weighed it; a lane weighs it outside the
    // lock (it reads the picture's header) while the others wait.
    std::optional<long long> nextWeight;
    bool weighing = false;
    int inHand = 0; // pictures started whose work has not returned
    long long weightInHand = 0;

    // The stop flag is set from outside without a notification: waits look at it now and then.
    constexpr auto kLook = std::chrono::milliseconds(20);
    // The lanes open one more with each report after the first, up to their number: the first
    // pictures run alone, so the window shows them as soon as a run of one picture at a time
    // would, and a run stopped at its first report costs no more than such a run.
    const auto mayStart = [&] { return next < count && next < reported + std::clamp(reported, 1, lanes); };
    const auto lane = [&] {
        std::unique_lock lock(mutex);
        for (;;) {
            while (!ended && !stop && next < count && !mayStart())
                changed.wait_for(lock, kLook);
            if (ended || stop || next >= count) {
                --lanesLeft;
                changed.notify_all();
                return;
            }
            if (weights.weigh && !nextWeight) {
                if (weighing) {
                    changed.wait_for(lock, kLook);
                    continue;
                }
                weighing = true;
                const QString& name = files[next];
                lock.unlock();
                const long long weight = weights.weigh(name);
                lock.lock();
                nextWeight = weight;
                weighing = false;
                changed.notify_all();
                continue;
            }
            const long long weight = nextWeight.value_or(0);
            if (inHand > 0 && weightInHand + weight > weights.budget) {
                changed.wait_for(lock, kLook);
                continue;
            }
            const int index = next++;
            nextWeight.reset();
            ++inHand;
            weightInHand += weight;
            lock.unlock();
            Done result;
            try {
                result.report.emplace(work(files[index], static_cast<int32_t>(index + 1)));
            } catch (...) {
                result.error = std::current_exception();
            }
            lock.lock();
            --inHand;
            weightInHand -= weight;
            done[static_cast<size_t>(index)] = std::move(result);
            changed.notify_all();
        }
    };

    std::vector<std::thread> threads;
    const auto endLanes = [&] {
        {
            std::lock_guard guard(mutex);
            ended = true;
        }
        changed.notify_all();
        for (std::thread& thread : threads)
            thread.join();
    };
    try {
        for (int i = 0; i < std::min(lanes, count); ++i) {
            {
                std::lock_guard guard(mutex);
                ++lanesLeft;
            }
            threads.emplace_back(lane);
        }
        for (int index = 0; index < count; ++index) {
            std::unique_lock lock(mutex);
            Done& slot = done[static_cast<size_t>(index)];
            // A picture no lane started (the run was stopped) is never reported, as in a run of one
            // picture at a time.
            while (!slot.report && !slot.error && !(index >= next && (stop || lanesLeft == 0)))
                changed.wait_for(lock, kLook);
            if (!slot.report && !slot.error)
                break;
            Done taken = std::move(slot);
            lock.unlock();
            if (taken.error)
                std::rethrow_exception(taken.error);
            report(*taken.report);
            lock.lock();
            reported = index + 1;
            changed.notify_all();
        }
    } catch (...) {
        endLanes();
        throw;
    }
    endLanes();
}

} // namespace imgtools
