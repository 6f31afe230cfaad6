#include "imgtools/ImageWorker.h"

#include "platform/text/Exception.h"

#include <QCoreApplication>
#include <QEvent>

namespace imgtools {

void WorkerThread::run() {
    // Nothing may leave a thread's entry; the loops report their failures per picture.
    try {
        body_(*this);
    } catch (...) {
    }
}

ImageWorker::ImageWorker(QObject* window, QAbstractButton* start) : QObject(window), start_(start) {
    window->installEventFilter(this);
}

bool ImageWorker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Close)
        Stop();
    return QObject::eventFilter(watched, event);
}

ImageWorker::~ImageWorker() {
    Stop();
    if (!thread_)
        return;
    // The worker may be waiting for this object to handle a report: no report reaches it any
    // more, and one already posted is dropped, which lets the worker go on to see the stop flag.
    // Then every lane finishes the picture in hand, however long a large one takes, so that the
    // conversion library removes its cache files before the program ends.
    disconnect(thread_, nullptr, this, nullptr);
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    thread_->wait();
    delete thread_;
}

void ImageWorker::Stop() {
    if (thread_)
        thread_->stop = true;
}

void ImageWorker::Launch(WorkerThread* thread) {
    if (running_) {
        delete thread;
        throw zz::Exception(QStringLiteral("上一次处理还没有结束，请稍候再试。"));
    }
    connect(thread, &QThread::finished, this, [this] {
        running_ = false;
        if (start_)
            start_->setEnabled(true);
        emit Finished();
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    if (!thread->isRunning() && !thread->isFinished()) {
        delete thread;
        throw zz::Exception(QStringLiteral("无法启动处理线程。"));
    }
    thread_ = thread;
    running_ = true;
    if (start_)
        start_->setEnabled(false);
}

} // namespace imgtools
