#pragma once

#include <QIODevice>
#include <QString>

// The suite's own text files: the data settings file, printsheet_system.ini and the size file,
// ini files, the installer's lists, the launcher's key setting. Each is written in GB18030
// (EncodeGb18030) and read back in GB18030 only, which also reads the GB2312 and GBK files of
// the Windows version. Nothing is guessed for them: the GB18030 bytes of many common words
// (图片, 学校, 模) are valid UTF-8 as well and would read back as other letters.
namespace zz::text {

// The largest text file of the suite's own that is read: its settings and lists are a few
// hundred bytes.
constexpr qint64 kLargestTextFile = 1024 * 1024;

// The text of the suite's own file at path, decoded as GB18030. Only a regular file (or a link
// to one) of at most kLargestTextFile bytes is read, so a FIFO cannot hang a tool and a device
// cannot fill memory; mode ReadWrite also requires that the file can be written. Raises
// zz::Exception naming what (the user's words for the file) when it is missing, of another
// kind, too large, or cannot be opened or read.
QString ReadTextFile(const QString& path, const QString& what,
                     QIODevice::OpenMode mode = QIODevice::ReadOnly);

} // namespace zz::text
