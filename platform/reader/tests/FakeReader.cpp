// A stand-in for the reader program in the tests: the file it is given names what it does.
#include "platform/reader/Reader.h"

#include <QByteArray>

#include <csignal>
#include <cstdlib>
#include <new>
#include <unistd.h>

namespace {

// Loops over partial writes; a failed or zero-length write ends the program with exit code 1.
void Write(const QByteArray& bytes) {
    for (qsizetype at = 0; at < bytes.size();) {
        const ssize_t put = ::write(1, bytes.constData() + at, size_t(bytes.size() - at));
        if (put <= 0)
            std::exit(1);
        at += put;
    }
}

} // namespace

int main() {
    QByteArray file;
    char buffer[4096];
    for (ssize_t got; (got = ::read(0, buffer, sizeof buffer)) > 0;)
        file.append(buffer, got);
    // The whole of standard input, with surrounding whitespace trimmed, selects the behaviour. Any
    // input that matches no mode is echoed back as a successful answer.
    const QByteArray mode = file.trimmed();
    if (mode == "crash")
        std::raise(SIGSEGV);
    // Neither mode exits, so only the caller's deadline and SIGKILL end them; "answer and stay"
    // first writes a complete answer.
    if (mode == "hang" || mode == "answer and stay") {
        if (mode == "answer and stay")
            Write(zz::reader::Answer("early"));
        for (;;)
            ::pause();
    }
    // Writes 1 MiB blocks without end, until a write fails or the caller kills it for exceeding
    // its answer limit.
    if (mode == "flood")
        for (const QByteArray block(1 << 20, 'x');;)
            Write(block);
    if (mode == "garbage")
        Write("not an answer at all");
    else if (mode == "exit 3")
        return 3;
    else if (mode == "refuse")
        Write(zz::reader::FailureAnswer("it is protected by a password"));
    else if (mode == "hog") // 512 MiB more than the limit the tests set
        Write(std::malloc(size_t(768) << 20) == nullptr ? zz::reader::FailureAnswer("no memory")
                                                        : zz::reader::Answer("no limit"));
    else
        Write(zz::reader::Answer(file));
    return 0;
}
