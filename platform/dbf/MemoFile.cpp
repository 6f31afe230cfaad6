/*
 * Reads and appends memos in a FoxPro .fpt file or a dBase III or IV .dbt file, with the kind
 * fixed at construction. The constructor takes the block size from the header. read turns a block
 * number into the offset block times block size and decodes the data by kind; every access goes
 * through readAt, which checks the range against the file size. write always appends whole blocks
 * after the current end, then updates the next-free-block field at the start of the file. Failures
 * throw Exception naming the memo file.
 */
#include "platform/dbf/MemoFile.h"

#include "platform/dbf/Bytes.h"
#include "platform/dbf/TableFiles.h"
#include "platform/fs/RegularFile.h"
#include "platform/text/Exception.h"

#include <QFileInfo>

namespace zz::dbf {
namespace {

constexpr std::uint32_t kHeaderSize = 512;
constexpr std::uint32_t kFptBlockSize = 64;
constexpr std::uint32_t kDbtBlockSize = 512;
// The first word of every .fpt block marks its type: 0 for binary data, 1 for text.
constexpr std::uint32_t kFptBinaryBlock = 0;
constexpr std::uint32_t kFptTextBlock = 1;
constexpr std::uint32_t kBlockHeaderSize = 8; // .fpt and dBase IV blocks
// dBase IV marks a block that starts a memo with these four bytes, then the length.
constexpr char kDbt4Mark[] = {'\xFF', '\xFF', '\x08', '\x00'};
constexpr char kDbt3End = 0x1A;
// dBase III memos end at two 0x1A bytes; a memo is scanned at most this far for them.
constexpr std::uint64_t kDbt3ScanStep = 4096;

QString BeyondTheEnd() {
    return QStringLiteral("备注超出了文件末尾");
}

} // namespace

MemoFile::MemoFile(const QString& path, MemoKind kind, bool writable) : path_(path), kind_(kind) {
    // A writable file is opened with QIODevice::Unbuffered, so writes bypass the device's own
    // buffer.
    fs::OpenRegularFile(file_, path,
                        writable ? QIODevice::ReadWrite | QIODevice::Unbuffered : QIODevice::ReadOnly,
                        kLargestTableFile, MemoLabel(path));
    const QByteArray header = file_.read(kHeaderSize);
    if (header.size() < 22)
        corrupt(QStringLiteral("文件头不完整"));
    // A .fpt keeps its block size big-endian at offset 6. dBase IV keeps it little-endian at
    // offset 20, with 0 meaning 512. dBase III always uses 512.
    if (kind_ == MemoKind::Fpt)
        blockSize_ = ReadBe16(header, 6);
    else if (kind_ == MemoKind::Dbt4)
        blockSize_ = ReadLe16(header, 20) == 0 ? kDbtBlockSize : ReadLe16(header, 20);
    else
        blockSize_ = kDbtBlockSize;
    // A block size of zero would put every block at offset 0 and divide by zero in write.
    if (blockSize_ == 0)
        corrupt(QStringLiteral("块大小为 0"));
}

void MemoFile::corrupt(const QString& what) const {
    throw Exception(QStringLiteral("%1已损坏：%2。").arg(MemoLabel(path_), what));
}

QByteArray MemoFile::readAt(std::uint64_t offset, std::uint64_t length) {
    const std::uint64_t size = static_cast<std::uint64_t>(file_.size());
    // The check is written as length > size - offset so that a huge length cannot overflow the
    // sum.
    if (offset > size || length > size - offset)
        corrupt(BeyondTheEnd());
    if (!file_.seek(static_cast<qint64>(offset)))
        corrupt(file_.errorString());
    QByteArray bytes = file_.read(static_cast<qint64>(length));
    if (static_cast<std::uint64_t>(bytes.size()) != length)
        corrupt(QStringLiteral("备注无法读取"));
    return bytes;
}

QByteArray MemoFile::read(std::uint32_t block) {
    if (block == 0)
        return QByteArray();
    // With 64-byte blocks, block 8 starts at 512, just past the header; block 7 would start at 448
    // and is refused.
    const std::uint64_t offset = static_cast<std::uint64_t>(block) * blockSize_;
    if (offset < kHeaderSize)
        corrupt(QStringLiteral("备注指向了文件头"));
    if (kind_ == MemoKind::Fpt) {
        // An .fpt block starts with its type and a big-endian length, and the data follows those
        // eight bytes.
        const QByteArray head = readAt(offset, kBlockHeaderSize);
        return readAt(offset + kBlockHeaderSize, ReadBe32(head, 4));
    }
    const std::uint64_t size = static_cast<std::uint64_t>(file_.size());
    // A dBase IV block without the mark falls through to the dBase III scan below.
    if (kind_ == MemoKind::Dbt4 && offset <= size && size - offset >= kBlockHeaderSize) {
        const QByteArray head = readAt(offset, kBlockHeaderSize);
        if (head.startsWith(QByteArray(kDbt4Mark, 4))) {
            const std::uint32_t length = ReadLe32(head, 4);
            // The stored length counts the eight header bytes, so 108 gives 100 bytes of data.
            if (length < kBlockHeaderSize)
                corrupt(QStringLiteral("备注的长度无效"));
            return readAt(offset + kBlockHeaderSize, length - kBlockHeaderSize);
        }
    }
    // dBase III style: the text runs to two 0x1A bytes (or the end of the file).
    QByteArray data;
    std::uint64_t at = offset;
    for (;;) {
        if (at > size)
            corrupt(BeyondTheEnd());
        const std::uint64_t chunk = std::min<std::uint64_t>(kDbt3ScanStep, size - at);
        // The search restarts one byte back, so a pair of 0x1A split across two chunks is still
        // found.
        const qsizetype from = data.size() > 0 ? data.size() - 1 : 0;
        data += readAt(at, chunk);
        const qsizetype end = data.indexOf(QByteArray(2, kDbt3End), from);
        if (end >= 0)
            return data.left(end);
        // A short chunk means the end of the file was reached: a lone 0x1A then ends the memo, and
        // without one everything read is returned.
        if (chunk < kDbt3ScanStep) {
            const qsizetype single = data.indexOf(kDbt3End);
            return single >= 0 ? data.left(single) : data;
        }
        at += chunk;
    }
}

std::uint32_t MemoFile::write(const QByteArray& data, bool binary) {
    if (data.isEmpty())
        return 0;
    // The first block past the end of the file, whatever its "next free block" says: never over
    // what the file holds, and never past a gap that a damaged header points across (a block
    // number near 2^32 would make the file terabytes long).
    const std::uint64_t size = static_cast<std::uint64_t>(file_.size());
    // For a 1000-byte file with 64-byte blocks, (1000 + 63) / 64 = 16, so the memo starts at byte
    // 1024. A file shorter than the header starts at the first block after the header.
    const std::uint64_t block = (std::max<std::uint64_t>(size, kHeaderSize) + blockSize_ - 1) / blockSize_;

    QByteArray bytes;
    if (kind_ == MemoKind::Fpt) {
        bytes = QByteArray(kBlockHeaderSize, '\0');
        WriteBe(bytes, 0, binary ? kFptBinaryBlock : kFptTextBlock, 4);
        WriteBe(bytes, 4, static_cast<std::uint64_t>(data.size()), 4);
        bytes += data;
    } else if (kind_ == MemoKind::Dbt4) {
        bytes = QByteArray(kDbt4Mark, 4) + QByteArray(4, '\0');
        WriteLe(bytes, 4, static_cast<std::uint64_t>(data.size()) + kBlockHeaderSize, 4);
        bytes += data;
    } else {
        bytes = data + QByteArray(2, kDbt3End);
    }
    // A 30000-byte .fpt memo takes 30008 bytes with its header, so (30008 + 63) / 64 = 469 blocks.
    const std::uint64_t blocks = (static_cast<std::uint64_t>(bytes.size()) + blockSize_ - 1) / blockSize_;
    const std::uint64_t next = block + blocks;
    // The next free block has to fit the 32-bit header field.
    if (next > UINT32_MAX || data.size() > INT32_MAX - 16)
        throw Exception(QStringLiteral("%1已满。").arg(MemoLabel(path_)));
    bytes.resize(static_cast<qsizetype>(blocks * blockSize_), '\0');

    // The next free block goes in the first four bytes, in the byte order of the file's kind.
    QByteArray nextBytes(4, '\0');
    if (kind_ == MemoKind::Fpt)
        WriteBe(nextBytes, 0, next, 4);
    else
        WriteLe(nextBytes, 0, next, 4);
    // The data blocks are written before the header field, and the flush counts as part of the
    // write.
    if (!file_.seek(static_cast<qint64>(block * blockSize_)) || file_.write(bytes) != bytes.size() ||
        !file_.seek(0) || file_.write(nextBytes) != 4 || !file_.flush())
        throw Exception(QStringLiteral("无法写入%1：%2").arg(MemoLabel(path_), file_.errorString()));
    return static_cast<std::uint32_t>(block);
}

QByteArray MemoFile::EmptyFile(MemoKind kind) {
    QByteArray header(kHeaderSize, '\0');
    switch (kind) {
    case MemoKind::Fpt:
        // A new .fpt has 64-byte blocks, so its next free block is 512 / 64 = 8, the first block
        // past the header.
        WriteBe(header, 0, kHeaderSize / kFptBlockSize, 4);
        WriteBe(header, 6, kFptBlockSize, 2);
        break;
    case MemoKind::Dbt4:
        // In a .dbt the 512-byte header is block 0, so the next free block is 1.
        WriteLe(header, 0, 1, 4);
        WriteLe(header, 20, kDbtBlockSize, 2);
        break;
    default:
        WriteLe(header, 0, 1, 4);
        header[16] = 0x03; // dBase III version mark
        break;
    }
    return header;
}

} // namespace zz::dbf
