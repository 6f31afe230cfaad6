#pragma once

#include "imgtools/ImageWorker.h"
#include "platform/fs/Folders.h"
#include "tests/harness/Files.h"
#include "tests/harness/TemporaryFolder.h"
#include "tests/harness/TestMain.h"

#include <QAbstractButton>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QString>
#include <QTemporaryDir>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

// Pictures, folders and folder runs for the image tools' tests.
namespace imgtools::test {

using zz::test::ReadBytes;
using zz::test::WriteBytes;

inline const QRgb kRed = qRgb(220, 30, 30);
inline const QRgb kBlue = qRgb(30, 30, 220);

inline QRgb Grey(int tone) {
    return qRgb(tone, tone, tone);
}

// A picture of width x height written by Qt in format (a JPEG at jpegQuality): the left half
// left, the right half right, red and blue unless told, so a turn or a conversion shows where
// the halves went.
inline QString MakePicture(const QString& path, int width, int height, const char* format, QRgb left = kRed,
                           QRgb right = kBlue, int jpegQuality = 95) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, x < width / 2 ? left : right);
    EXPECT_TRUE(image.save(path, format, QByteArray(format) == "JPG" ? jpegQuality : -1))
        << path.toStdString();
    return path;
}

// Two grey tones side by side, the left half 100 and the right half 150 unless told, whose
// adjusted tones can be worked out by hand; a JPEG at quality 100.
inline QString MakeTones(const QString& path, int width, int height, const char* format, int left = 100,
                         int right = 150) {
    return MakePicture(path, width, height, format, Grey(left), Grey(right), 100);
}

// An empty file in folder named "张三" + suffix in GB18030 bytes, which are not UTF-8, as names
// from Windows archives are.
inline void MakeGb18030Named(const QString& folder, const char* suffix) {
    const QByteArray path = QFile::encodeName(folder) + "\xD5\xC5\xC8\xFD" + suffix;
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
}

// While it lives, Qt's image reader refuses pictures above megabytes: a picture that small stands
// for one too big to show.
struct ReaderLimit {
    const int before = QImageReader::allocationLimit();
    explicit ReaderLimit(int megabytes) { QImageReader::setAllocationLimit(megabytes); }
    ~ReaderLimit() { QImageReader::setAllocationLimit(before); }
};

// Every entry of a folder, hidden ones and folders included.
inline QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

inline bool IsRed(QRgb pixel) {
    return qRed(pixel) > 150 && qBlue(pixel) < 100;
}

inline bool IsBlue(QRgb pixel) {
    return qBlue(pixel) > 150 && qRed(pixel) < 100;
}

// A pixel well inside the left half is left and one well inside the right half is right, each
// channel within tolerance (exactly, for a lossless type).
inline bool HasHalves(const QImage& image, QRgb left, QRgb right, int tolerance = 0) {
    const auto near = [tolerance](QRgb got, QRgb want) {
        return std::abs(qRed(got) - qRed(want)) <= tolerance &&
               std::abs(qGreen(got) - qGreen(want)) <= tolerance &&
               std::abs(qBlue(got) - qBlue(want)) <= tolerance;
    };
    const int y = image.height() / 2;
    return !image.isNull() && near(image.pixel(image.width() / 4, y), left) &&
           near(image.pixel(image.width() * 3 / 4, y), right);
}

// The grey tones of MakeTones, within tolerance (the JPEG passes blur them a little).
inline bool HasTones(const QImage& image, int left, int right, int tolerance = 3) {
    return HasHalves(image, Grey(left), Grey(right), tolerance);
}

// A source and an output folder of the test's own (src and out end in "/"); the conversion
// library is found in the build's program folder.
struct Folders {
    zz::test::TemporaryDir srcDir, outDir;
    QString src = srcDir.path() + "/";
    QString out = outDir.path() + "/";
    Folders() { zz::fs::SetProgramDir(zz::test::BinDir()); }
};

// A folder path of about three hundred characters, as deep archive folders have.
inline QString LongFolder() {
    QString folder = QStringLiteral("/home/办公室/");
    for (int i = 1; i <= 12; ++i)
        folder += QStringLiteral("二零二四年度全体在职人员标准证件照片扫描原件存档%1/").arg(i);
    return folder;
}

// The window of a status line (shown) has laid the whole text out: the line is as high as its
// text needs at its width, and its first line, where a run's counts stand, is in view.
inline void ExpectStatusInView(QLabel& status) {
    status.window()->show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    EXPECT_GE(status.height(), status.heightForWidth(status.width())) << status.text().toStdString();
    const QRegion firstLine(0, 0, status.width(), status.fontMetrics().lineSpacing());
    EXPECT_EQ(status.visibleRegion() & firstLine, firstLine) << status.text().toStdString();
}

// Presses a window's start button and waits for the run of its worker to end; the button stays
// disabled until then. The positions the progress bar took.
inline QList<int> RunToEnd(QAbstractButton* start, ImageWorker* worker, QProgressBar* bar) {
    QSignalSpy progress(bar, &QProgressBar::valueChanged);
    QSignalSpy finished(worker, &ImageWorker::Finished);
    start->click();
    EXPECT_FALSE(start->isEnabled());
    EXPECT_TRUE(finished.wait(60000));
    EXPECT_TRUE(start->isEnabled());
    QList<int> positions;
    for (const QList<QVariant>& signal : progress)
        positions << signal[0].toInt();
    return positions;
}

// The start button of a rotation or contrast window (suiButton4) refuses by name, before any
// work, an output folder that does not exist, one that cannot be written and a source folder
// that does not exist; picture is a picture of src that the window has opened.
template <class Window>
void ExpectMissingFoldersRefused(Window& form, const QString& picture, const QString& src,
                                 const QString& out) {
    struct Case {
        bool folderMode;
        QString source, output, refusal;
    };
    const std::vector<Case> cases = {
        {false, picture, out + "gone", QStringLiteral("文件夹“%1gone/”不存在！").arg(out)},
        {false, picture, "/proc", QStringLiteral("无法在文件夹“/proc/”中写入文件！")},
        {true, src + "gone", out, QStringLiteral("文件夹“%1gone/”不存在！").arg(src)},
    };
    for (const Case& c : cases) {
        form.suiRadioButton2->setChecked(c.folderMode);
        form.suiRadioButton1->setChecked(!c.folderMode);
        form.suiEdit1->setText(c.source);
        form.suiEdit2->setText(c.output);
        zz::test::Fake().Reset();
        form.suiButton4Click();
        EXPECT_EQ(zz::test::Fake().Texts(), QStringList{c.refusal});
        EXPECT_FALSE(form.Worker()->Running());
        EXPECT_TRUE(Entries(out).isEmpty());
    }
}

// With the output folder the source folder, the start button of a rotation or contrast window
// first asks in either mode whether the results may replace the originals; "否", the default,
// leaves picture as it was and starts nothing.
template <class Window> void ExpectOverwriteAskedAndDeclined(Window& form, const QString& picture) {
    auto& fake = zz::test::Fake();
    const QByteArray before = ReadBytes(picture);
    for (bool folderMode : {true, false}) {
        form.suiRadioButton2->setChecked(folderMode);
        form.suiRadioButton1->setChecked(!folderMode);
        fake.Reset();
        form.suiButton4Click();
        ASSERT_EQ(fake.Messages().size(), 1u);
        EXPECT_TRUE(fake.Messages()[0].message.text.endsWith(QStringLiteral("将覆盖原始相片，是否继续？")));
        EXPECT_EQ(fake.Messages()[0].message.defaultResult, zz::ui::IdNo);
        EXPECT_FALSE(form.Worker()->Running());
        EXPECT_EQ(ReadBytes(picture), before);
    }
}

} // namespace imgtools::test
