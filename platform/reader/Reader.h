#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <chrono>
#include <cstdint>

// Genuine Access files and workbooks come from other programs and may be damaged in ways that
// crash or hang the code that reads them. They are read by a small program delivered beside
// the programs ("zzreader"), in a process of its own with a time and a memory limit; a tool
// only ever sees what the reader hands back, or a clear error naming the file.
namespace zz::reader {

enum class Kind { Workbook, Access };

struct Limits {
    qint64 maxFileSize = 0;         // larger files are refused before the reader starts
    std::chrono::milliseconds time; // the reader is killed after it
    std::uint64_t memory = 0;       // address space of the reader (RLIMIT_AS)
    qint64 maxAnswer = 0;           // the reader is killed when it writes more
};

// The limits for a file of fileSize bytes of kind.
Limits DefaultLimits(Kind kind, qint64 fileSize);

// The reader program: "zzreader" in the program folder.
QString ReaderProgram();

// Reads the file at path through the reader program and returns the payload of its answer
// (an SQLite database image for an Access file, the sheets for a workbook). The file must be
// a regular file (or a link to one) within limits.maxFileSize; it is opened here and handed to
// the reader as its standard input. Raises zz::Exception naming path when the file is refused
// or cannot be read, and when the reader fails, crashes, runs out of time or answers garbage.
QByteArray Read(Kind kind, const QString& path);
QByteArray Read(Kind kind, const QString& path, const QString& program,
                Limits (*limits)(Kind kind, qint64 fileSize));

// How messages name a file of kind.
QString KindName(Kind kind);

// The error for a file of kind that cannot be read, for what comes of the payload.
[[noreturn]] void Fail(Kind kind, const QString& path, const QString& reason);

// The reader's side: its answer holding payload, or the reason it could not read the file.
// AnswerHead is what goes before payload, for a payload too large to copy.
QByteArray Answer(QByteArrayView payload);
QByteArray AnswerHead(qsizetype payloadSize);
QByteArray FailureAnswer(const QString& reason);

// The payload of a reader's answer; raises zz::Exception with the reason (no file name) when
// the answer is a failure or garbled.
QByteArrayView PayloadOf(QByteArrayView answer);

} // namespace zz::reader
