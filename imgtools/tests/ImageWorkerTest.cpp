#include "imgtools/ImageWorker.h"
#include "imgtools/ImageInfo.h"
#include "imgtools/PictureFolder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace imgtools;
using Report = rotation::IMG_INFO_OUT;

namespace {

// A worker loop over names whose per-picture work counts the pictures it has started.
struct CountingLoop {
    QStringList names;
    std::shared_ptr<std::atomic_int> started = std::make_shared<std::atomic_int>(0);

    std::function<void(const Reporter<Report>&, const StopFlag&)> Loop() const {
        return [names = names, started = started](const Reporter<Report>& report, const StopFlag& stop) {
            ForEachPicture(names, stop, report, [&](const QString& name, int32_t index) {
                ++*started;
                QThread::msleep(5);
                Report out;
                out.strSrcPath = name;
                out.nIndex = index;
                return out;
            });
        };
    }
};

} // namespace

TEST(ImageWorker, TheLoopNumbersThePicturesFromOneAndStopsWhenAsked) {
    const CountingLoop loop{{"a.jpg", "b.bmp", "c.jpg"}};
    StopFlag stop{false};
    std::vector<int32_t> indices;
    loop.Loop()([&](const Report& r) { indices.push_back(r.nIndex); }, stop);
    EXPECT_EQ(indices, std::vector<int32_t>({1, 2, 3}));

    indices.clear();
    loop.Loop()(
        [&](const Report& r) {
            indices.push_back(r.nIndex);
            stop = r.nIndex == 2;
        },
        stop);
    EXPECT_EQ(indices, std::vector<int32_t>({1, 2}));
}

// Each report is handled while the worker waits: a queued report would let the worker start the
// next picture before the window has drawn this one.
TEST(ImageWorker, AReportBlocksTheWorkerUntilTheWindowHasHandledIt) {
    QObject window;
    ImageWorker worker(&window);
    const CountingLoop loop{{"a.jpg", "b.bmp", "c.jpg"}};
    std::vector<int> positions;
    std::vector<int> startedAtReport;
    std::vector<bool> onGuiThread;
    QSignalSpy finished(&worker, &ImageWorker::Finished);
    worker.Start<Report>(loop.Loop(), [&](const Report& r) {
        QThread::msleep(20); // time for a worker that did not wait to run ahead
        startedAtReport.push_back(*loop.started);
        positions.push_back(ProgressPosition(r.nIndex, 3, 0, 100));
        onGuiThread.push_back(QThread::currentThread() == window.thread());
    });
    EXPECT_TRUE(worker.Running());
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_FALSE(worker.Running());
    EXPECT_EQ(startedAtReport, std::vector<int>({1, 2, 3}));
    EXPECT_EQ(positions, std::vector<int>({33, 66, 100}));
    EXPECT_EQ(onGuiThread, std::vector<bool>({true, true, true}));
}

TEST(ImageWorker, AnEmptyFolderRunsAndReportsNothing) {
    QObject window;
    ImageWorker worker(&window);
    int reports = 0;
    QSignalSpy finished(&worker, &ImageWorker::Finished);
    worker.Start<Report>(CountingLoop{ListPictures("/nonexistent/folder/")}.Loop(),
                         [&](const Report&) { ++reports; });
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(reports, 0);
}

TEST(ImageWorker, ASecondRunIsRefusedWhileOneGoes) {
    QObject window;
    ImageWorker worker(&window);
    const CountingLoop loop{{"a.jpg", "b.jpg"}};
    QSignalSpy finished(&worker, &ImageWorker::Finished);
    worker.Start<Report>(loop.Loop(), [](const Report&) {});
    EXPECT_THROW(worker.Start<Report>(loop.Loop(), [](const Report&) {}), std::exception);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(*loop.started, 2);
    worker.Start<Report>(loop.Loop(), [](const Report&) {});
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(*loop.started, 4);
}

// The window goes while the worker waits for it: the worker is let go, stops before its next
// picture and ends on its own.
TEST(ImageWorker, AWindowThatClosesDuringARunNeitherHangsNorTakesTheThreadDown) {
    auto* window = new QObject;
    auto* worker = new ImageWorker(window);
    const CountingLoop loop{{"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"}};
    int handled = 0;
    worker->Start<Report>(loop.Loop(), [&](const Report&) {
        ++handled;
        window->deleteLater();
    });
    QSignalSpy ended(worker->Thread(), &QThread::finished);
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_EQ(handled, 1);
    EXPECT_LE(*loop.started, 2);
}

// The window goes while pictures are in hand on several lanes: each lane finishes its picture,
// however long it takes (a large conversion outlasts any fixed wait), and its working folder goes
// with it before the window is gone, so no working files stay behind when the program ends; no
// lane starts another picture.
TEST(ImageWorker, AWindowThatGoesLetsEveryPictureInHandFinishAndTidyUp) {
    for (const int inHandMs : {300, 10500}) {
        SCOPED_TRACE(inHandMs);
        auto* window = new QObject;
        auto* worker = new ImageWorker(window);
        std::atomic_int started{0};
        std::atomic_int tidied{0};
        std::vector<QString> workFolders(8);
        worker->Start<Report>(
            [&](const Reporter<Report>& report, const StopFlag& stop) {
                ForEachPicture(
                    QStringList{"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg", "f.jpg", "g.jpg", "h.jpg"}, stop,
                    report,
                    [&](const QString&, int32_t index) {
                        QTemporaryDir work;
                        workFolders[size_t(index - 1)] = work.path();
                        ++started;
                        QThread::msleep(index <= 3 ? 10 : inHandMs);
                        ++tidied;
                        return Report{};
                    },
                    3);
            },
            [](const Report&) {});
        while (started < 6) // the last three in hand, one a lane
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        delete window;
        EXPECT_EQ(started, 6);
        EXPECT_EQ(tidied, 6);
        for (const QString& folder : workFolders)
            EXPECT_TRUE(folder.isEmpty() || !QFileInfo::exists(folder)) << folder.toStdString();
    }
}

// The window's start button waits for the thread, not for the last report; closing the window
// stops the run before its next picture.
TEST(ImageWorker, TheStartButtonWaitsForTheThreadAndClosingTheWindowStopsTheRun) {
    QWidget window;
    auto* start = new QPushButton(&window);
    auto* worker = new ImageWorker(&window, start);
    const CountingLoop loop{{"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"}};
    QSignalSpy finished(worker, &ImageWorker::Finished);
    worker->Start<Report>(loop.Loop(), [&](const Report& r) {
        EXPECT_FALSE(start->isEnabled());
        if (r.nIndex == 2)
            window.close();
    });
    EXPECT_FALSE(start->isEnabled());
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(start->isEnabled());
    EXPECT_EQ(*loop.started, 2);
}
