// The reader program: reads the genuine Access file or workbook on its standard input, as the
// first argument ("access" or "workbook") says, and writes its answer to standard output: an
// SQLite database image of the Access file's tables, or the workbook's sheets, or the reason
// it cannot read the file. The tool that started it sets its time and memory limits.
#include "platform/ado/AccessCopy.h"
#include "platform/excel/Biff.h"
#include "platform/excel/WorkbookWire.h"
#include "platform/reader/Reader.h"
#include "platform/text/Exception.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <unistd.h>

namespace {

QByteArray ReadAll(int fd) {
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0)
            bytes.append(buffer, got);
        else if (got == 0)
            return bytes;
        else if (errno != EINTR)
            throw zz::Exception(QStringLiteral("文件无法读取"));
    }
}

bool WriteAll(int fd, QByteArrayView bytes) {
    while (!bytes.isEmpty()) {
        const ssize_t put = ::write(fd, bytes.data(), size_t(bytes.size()));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        bytes = bytes.sliced(put);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    const QByteArray kind(argv[1]);
    if (kind != "workbook" && kind != "access")
        return 2;
    QByteArray payload, failure;
    try {
        payload = kind == "workbook" ? zz::excel::EncodeSheets(zz::excel::ParseWorkbook(ReadAll(0)))
                                     : zz::ado::AccessImage(QStringLiteral("/proc/self/fd/0"));
    } catch (const zz::Exception& error) {
        failure = zz::reader::FailureAnswer(error.message());
    } catch (const std::bad_alloc&) {
        failure = zz::reader::FailureAnswer(QStringLiteral("内存不足，无法读取"));
    }
    if (!failure.isEmpty())
        return WriteAll(1, failure) ? 0 : 1;
    return WriteAll(1, zz::reader::AnswerHead(payload.size())) && WriteAll(1, payload) ? 0 : 1;
}
