/*
 * Tests Read and the answer format it expects from a reader. Each test writes a file into a
 * temporary folder and runs Read on it, using the reader at FAKE_READER or a path where nothing
 * exists. It then checks either the bytes returned or the message of the zz::Exception raised.
 * Limits are passed as a function of the file's kind and size, so each case can choose its own.
 * The last test calls Answer, AnswerHead, FailureAnswer and PayloadOf directly, without starting
 * any process.
 */
#include "platform/reader/Reader.h"
#include "platform/text/Exception.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string_view>

namespace zz::reader {
namespace {

// 256 MiB, 4 MiB of answer, and time enough for a reader that ends by itself even on a loaded
// machine.
Limits SmallLimits(Kind, qint64) {
    Limits limits;
    // The 1025-byte file further down exceeds this limit by exactly one byte.
    limits.maxFileSize = 1024;
    limits.time = std::chrono::seconds(60);
    limits.memory = std::uint64_t(256) << 20;
    limits.maxAnswer = 4 << 20;
    return limits;
}

// The same with one second, for the readers that never end by themselves.
Limits OneSecond(Kind kind, qint64 size) {
    Limits limits = SmallLimits(kind, size);
    limits.time = std::chrono::seconds(1);
    return limits;
}

QString FileHolding(const QTemporaryDir& dir, const QByteArray& content) {
    // Every call reuses this one name and truncates it, so each case overwrites the file the
    // previous case wrote.
    const QString path = dir.filePath(QStringLiteral("名单.xls"));
    QFile file(path);
    // EXPECT rather than ASSERT, because gtest's fatal assertions need a void function and this
    // one returns the path.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    return path;
}

TEST(Reader, HandsBackThePayloadOfTheAnswer) {
    QTemporaryDir dir;
    // The size is given explicitly because the literal holds a zero byte; without it the array
    // would end before "payload". The zero and 0xFF bytes check that a binary payload comes back
    // unchanged.
    const QByteArray content("\0payload\xFF", 9);
    EXPECT_EQ(Read(Kind::Workbook, FileHolding(dir, content), QStringLiteral(FAKE_READER), SmallLimits),
              content);
}

// Whatever happens to the reader, the tool gets an error naming the file the user chose and
// goes on.
TEST(Reader, EveryFailureOfTheReaderIsAnErrorNamingTheFile) {
    QTemporaryDir dir;
    const struct {
        const char* mode;
        const char* reason;
        Limits (*limits)(Kind, qint64);
    } cases[] = {
        {"crash", "因信号 11", SmallLimits},
        {"hang", "在 1 秒内没有完成", OneSecond},
        {"answer and stay", "在 1 秒内没有完成", OneSecond},
        {"flood", "超出了应有的大小", SmallLimits},
        {"garbage", "回答已错乱", SmallLimits},
        {"exit 3", "退出码为 3", SmallLimits},
        {"refuse", "it is protected by a password", SmallLimits},
        {"hog", "no memory", SmallLimits},
    };
    for (const auto& [mode, reason, limits] : cases) {
#ifdef ZZ_SANITIZED
        // A sanitized build runs the reader without the address-space limit, which the
        // sanitizers' shadow memory would not fit into.
        if (std::string_view(mode) == "hog")
            continue;
#endif
        // The mode text itself becomes the file's content, and every case writes to the same path.
        const QString path = FileHolding(dir, mode);
        try {
            Read(Kind::Access, path, QStringLiteral(FAKE_READER), limits);
            ADD_FAILURE() << mode;
        } catch (const Exception& error) {
            // The message must begin with the kind and the chosen path, and must also contain the
            // case's reason.
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("Access 文件“%1”无法读取：").arg(path)))
                << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(reason))) << error.message().toStdString();
        }
    }
    try {
        // A reader path inside the temporary folder, where nothing was ever written.
        Read(Kind::Workbook, FileHolding(dir, "x"), dir.filePath("zzreader"), SmallLimits);
        ADD_FAILURE() << "ran a missing reader";
    } catch (const Exception& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("不存在"))) << error.message().toStdString();
    }
    try {
        // 1025 bytes is one more than SmallLimits allows.
        Read(Kind::Workbook, FileHolding(dir, QByteArray(1025, 'x')), QStringLiteral(FAKE_READER),
             SmallLimits);
        ADD_FAILURE() << "read a file above the limit";
    } catch (const Exception& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("上限"))) << error.message().toStdString();
    }
}

TEST(Reader, AnswersRoundTripAndGarbageIsRefused) {
    EXPECT_EQ(PayloadOf(Answer("abc")).toByteArray(), "abc");
    // An empty payload round-trips to zero bytes.
    EXPECT_EQ(PayloadOf(Answer({})).size(), 0);
    QByteArray head = AnswerHead(3);
    // The refused answers are: no bytes, one byte short, one byte extra, a head announcing three
    // payload bytes followed by only two, and an answer whose first six bytes are replaced.
    const QByteArray answers[] = {
        {},
        Answer("abc").chopped(1),
        Answer("abc") + "x",
        head + "ab",
        QByteArray("ZZRD\x02\x00", 6) + Answer("abc").mid(6),
    };
    for (const QByteArray& answer : answers)
        EXPECT_THROW(PayloadOf(answer), Exception) << answer.toHex().toStdString();
    try {
        // A failure answer's text becomes the exception's whole message, with no prefix added.
        PayloadOf(FailureAnswer(QStringLiteral("它的表目录无法读取")));
        ADD_FAILURE();
    } catch (const Exception& error) {
        EXPECT_EQ(error.message(), QStringLiteral("它的表目录无法读取"));
    }
}

} // namespace
} // namespace zz::reader
