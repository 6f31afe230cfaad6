#include "imgtools/ImageWorker.h"

#include "platform/text/Exception.h"

namespace imgtools {

void WorkerThread::run() {
    // Nothing may leave a thread's entry; the loops report their failures per picture.
    try {
        body_(*this);
    } catch (...) {
    }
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
}

} // namespace imgtools
