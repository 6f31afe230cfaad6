#pragma once

#include "imgtools/PictureLanes.h"
#include "platform/ui/Guard.h"

#include <QAbstractButton>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <cstdint>
#include <functional>
#include <type_traits>

// How an image tool window runs its folder worker. The worker loop is a plain function of its
// job (a copy), a reporter and a stop flag, so it runs on any thread; ImageWorker runs it on a
// thread of its own and hands every report to the window synchronously: the worker waits while
// the window handles it (draws the previews, shows the final message), so the report may live
// on the worker's stack.
namespace imgtools {

// Set when the window closes; a worker loop stops before its next picture.
using StopFlag = std::atomic_bool;

// Reports one finished picture; returns once the window has handled it.
template <class Report> using Reporter = std::function<void(const Report&)>;

// The loop of the folder workers: every name of files in order, numbered from 1, processed by
// work(name, index), which returns the picture's report. With one lane each picture is reported
// before the next one starts; with more, up to that many pictures are worked on at once by
// threads of their own (work must allow it) and reported in the same order (PictureLanes.h),
// as many at once as fit weights' budget. Nothing more starts once stop is set.
template <class Report, class Work>
void ForEachPicture(const QStringList& files, const StopFlag& stop, const Reporter<Report>& report,
                    Work&& work, int lanes = 1, const LaneWeights& weights = {}) {
    if (lanes > 1 && files.size() > 1) {
        ForEachPictureInLanes<Report>(files, stop, report, work, lanes, weights);
        return;
    }
    int32_t index = 0;
    for (const QString& name : files) {
        if (stop)
            return;
        report(work(name, ++index));
    }
}

// The thread of one run. WM_IMAGEDONE (the window message 1282 of the tools' design) carries the
// address of the worker's report, valid only while the window handles it.
class WorkerThread : public QThread {
    Q_OBJECT
public:
    explicit WorkerThread(std::function<void(WorkerThread&)> body) : body_(std::move(body)) {}

    StopFlag stop{false};

    // Emits WM_IMAGEDONE; with the window's blocking connection it returns once the window has
    // handled the report, or at once when the window is gone.
    void Send(const void* report) { emit WM_IMAGEDONE(reinterpret_cast<quintptr>(report)); }

signals:
    void WM_IMAGEDONE(quintptr report);

protected:
    void run() override;

private:
    std::function<void(WorkerThread&)> body_;
};

// One tool window's worker: at most one run at a time. The thread belongs to nobody and
// deletes itself when it ends, so a window that closes during a run (setting the stop flag)
// never waits for it and never takes the thread down with it. When the window goes (at the
// latest as the program ends), a report that was waiting for it is dropped and the pictures in
// hand are let finish, however long they take, so their working files and the conversion
// library's cache files go with them instead of staying behind.
class ImageWorker : public QObject {
    Q_OBJECT
public:
    // Closing window stops the run. The window's start button, when given, is disabled from Start
    // until the run's thread has ended: two runs must not write the same files.
    explicit ImageWorker(QObject* window, QAbstractButton* start = nullptr);
    ~ImageWorker() override;

    // Starts loop on a new thread; each report reaches onReport on this object's thread (the
    // GUI thread), guarded like an event handler, while the worker waits. Raises zz::Exception
    // when a run is still going or no thread can be started.
    template <class Report>
    void Start(std::function<void(const Reporter<Report>&, const StopFlag&)> loop,
               std::function<void(const Report&)> onReport);

    // Starts a folder worker (RotateThread and the like) on its own copy of job.
    template <class Job, class Report>
    void Start(void (*worker)(Job, const Reporter<Report>&, const StopFlag&), const Job& job,
               std::type_identity_t<std::function<void(const Report&)>> onReport) {
        Start<Report>([worker, job](const Reporter<Report>& report,
                                    const StopFlag& stop) { worker(job, report, stop); },
                      std::move(onReport));
    }

    // From Start until the thread has ended (Finished).
    bool Running() const { return running_; }

    // Asks the running loop to stop before its next picture.
    void Stop();

    // The thread of the current run, or nullptr.
    QThread* Thread() const { return thread_.data(); }

signals:
    // The thread of the run has ended; emitted on this object's thread.
    void Finished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Launch(WorkerThread* thread);

    QPointer<WorkerThread> thread_;
    QPointer<QAbstractButton> start_;
    bool running_ = false;
};

template <class Report>
void ImageWorker::Start(std::function<void(const Reporter<Report>&, const StopFlag&)> loop,
                        std::function<void(const Report&)> onReport) {
    auto* thread = new WorkerThread([loop = std::move(loop)](WorkerThread& self) {
        loop([&self](const Report& report) { self.Send(&report); }, self.stop);
    });
    connect(
        thread, &WorkerThread::WM_IMAGEDONE, this,
        [onReport = std::move(onReport)](quintptr report) {
            zz::ui::Guard([&] { onReport(*reinterpret_cast<const Report*>(report)); });
        },
        Qt::BlockingQueuedConnection);
    Launch(thread);
}

} // namespace imgtools
