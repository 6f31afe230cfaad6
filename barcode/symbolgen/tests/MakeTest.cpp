/*
 * Exercises the built shared library through its one export, looked up with dlopen and dlsym as an
 * outside caller would. Symbols written for every column count and level are decoded again by the
 * reader and compared with the bytes given. Rejected inputs, length 0, missing folders and planted
 * links are judged by what is, or is not, left in the temporary directory. Each test uses the
 * fixture's fresh directory, and Written records collect path, bytes and row height for one
 * batched read at the end.
 */
#include "ZxingRead.h"
#include "barcode/symbolgen/Pdf417Codewords.h"
#include "barcode/symbolgen/Pdf417ErrorCorrection.h"
#include "barcode/tests/LibraryCheck.h"
#include "tests/harness/TestMain.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <dlfcn.h>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <vector>

using namespace symbolgen;

namespace {

using MakeFunction = void (*)(const unsigned char*, std::int32_t, const char*, std::int32_t, std::int32_t,
                              std::int32_t);

const QString& LibraryPath() {
    static const QString path = zz::test::BinDir() + "/libsymbolgen.so";
    return path;
}

// The export as a caller reaches it: the built library, opened at run time.
MakeFunction LoadMake() {
    // Opened once for the whole run and never closed; static initialisation is thread-safe, so the
    // threaded test may reach it from several threads.
    static void* library = dlopen(LibraryPath().toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    return library == nullptr ? nullptr : reinterpret_cast<MakeFunction>(dlsym(library, "Make"));
}

struct Written {
    QString path;
    QByteArray data;
    int rowHeight;
};

void Make(const QByteArray& data, const QString& path, int columns, int ecLevel, int rowHeight) {
    // The temporary from toLocal8Bit lives to the end of the full expression, so the path pointer
    // stays valid during the call.
    LoadMake()(reinterpret_cast<const unsigned char*>(data.constData()),
               static_cast<std::int32_t>(data.size()), path.toLocal8Bit().constData(), columns, ecLevel,
               rowHeight);
}

// A small file standing where a symbol is to go.
bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray RandomBytes(std::mt19937& random, int length) {
    QByteArray data(length, '\0');
    // Only the low byte of each 32-bit draw is kept.
    for (char& byte : data)
        byte = static_cast<char>(random());
    return data;
}

// The most bytes that one symbol of these columns and level holds (0 when none).
int Capacity(int columns, int ecLevel) {
    // Only the length decides whether Pdf417DataCodewords refuses, so zero bytes serve; 1856 bytes
    // exceed what 928 codewords can hold at six bytes per five.
    const std::vector<unsigned char> data(kMaxSymbolCodewords * 2, 0);
    int length = 0;
    // The codewords needed never fall as the length grows, so the first refusal marks the
    // capacity.
    while (!Pdf417DataCodewords(data.data(), length + 1, columns, ecLevel).empty())
        ++length;
    return length;
}

void ExpectAllReadBack(const std::vector<Written>& written) {
    QList<test::WrittenSymbol> symbols;
    for (const Written& w : written)
        symbols.push_back({w.path, w.rowHeight});
    // Results are keyed by path, so a path missing from the map was not decoded at all.
    const QMap<QString, QByteArray> read = test::ReadPdf417(symbols);
    for (const Written& w : written) {
        if (!read.contains(w.path))
            ADD_FAILURE() << "not read: " << w.path.toStdString();
        else
            EXPECT_EQ(read[w.path], w.data) << w.path.toStdString();
    }
}

} // namespace

class MakeTest : public testing::Test {
protected:
    void SetUp() override {
        // dlerror carries the loader's message when the library or its export was not found.
        ASSERT_TRUE(LoadMake() != nullptr) << dlerror();
        ASSERT_TRUE(dir.isValid());
    }
    QString PathOf(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

TEST_F(MakeTest, LibraryExportsOnlyMakeAndNeedsOnlyTheCxxRuntime) {
    EXPECT_EQ(barcode::test::ExportedSymbols(LibraryPath()), QStringList{"Make"});
    EXPECT_EQ(barcode::test::UnexpectedDependencies(LibraryPath()), QStringList{});
}

TEST_F(MakeTest, ReaderGetsBackEveryColumnCountAndLevel) {
    // A fixed seed keeps lengths and row heights the same on every run, so a failure can be
    // repeated.
    std::mt19937 random(15438);
    std::vector<Written> written;
    int refused = 0;
    for (int columns = 1; columns <= kMaxColumns; ++columns) {
        for (int level = 0; level <= kMaxEcLevel; ++level) {
            const int capacity = Capacity(columns, level);
            const QString path = PathOf(QString("c%1_l%2.bmp").arg(columns).arg(level));
            // Example: one column at level 6 needs 2 + 1 + 128 = 131 rows for a single byte, above
            // the 90 allowed.
            if (capacity == 0) {
                // Even one byte leaves too few rows for this level's error correction.
                Make("x", path, columns, level, 2);
                EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
                ++refused;
                continue;
            }
            // The lowest levels correct least, so a wrong pattern shows there: more symbols.
            const int symbols = level <= 1 ? 3 : 1;
            for (int i = 0; i < symbols; ++i) {
                // The first symbol uses the full capacity to test the boundary; the others take
                // random lengths from 1 up.
                const int length = i == 0 ? capacity : 1 + static_cast<int>(random() % capacity);
                const QByteArray data = RandomBytes(random, length);
                // Heights 1 to 4 include 1, the layout without margin.
                const int rowHeight = 1 + static_cast<int>(random() % 4);
                const QString name =
                    QString("c%1_l%2_h%3_n%4.bmp").arg(columns).arg(level).arg(rowHeight).arg(length);
                Make(data, PathOf(name), columns, level, rowHeight);
                written.push_back({PathOf(name), data, rowHeight});
            }
        }
    }
    // Ensures the refusal branch above is actually taken for some combination.
    EXPECT_GT(refused, 0);
    ExpectAllReadBack(written);
}

// The reader corrects one wrong codeword even at level 0. Here every data codeword value
// appears at least twice in the data of a level-0 symbol in each of the three clusters, so a
// wrong pattern cannot be corrected away: it would make the symbol unreadable or its bytes wrong.
TEST_F(MakeTest, EveryDataCodewordPatternReadsBackAtLevel0) {
    constexpr int kValuesPerSymbol = 5;
    constexpr int kGroupsPerValue = 3;
    std::vector<Written> written;
    // Steps of five over 0 to 899 give 180 symbols of 90 bytes each.
    for (int first = 0; first < 900; first += kValuesPerSymbol) {
        QByteArray data;
        for (int value = first; value < first + kValuesPerSymbol; ++value) {
            // Six bytes whose base-900 digits are 0, value, value, value, value.
            const std::uint64_t number = value * (900ull * 900 * 900 + 900 * 900 + 900 + 1);
            for (int group = 0; group < kGroupsPerValue; ++group)
                for (int shift = 40; shift >= 0; shift -= 8)
                    data.append(static_cast<char>(number >> shift));
        }
        const std::vector<std::int32_t> codewords = Pdf417DataCodewords(
            reinterpret_cast<const unsigned char*>(data.constData()), static_cast<int>(data.size()), 1, 0);
        // One column: codeword i stands in row i, cluster i mod 3.
        for (int value = first; value < first + kValuesPerSymbol; ++value) {
            int perCluster[3] = {0, 0, 0};
            // Indices 0 and 1 are the descriptor and the latch, and no error correction has been
            // added, so only data and pads are counted.
            for (std::size_t i = 2; i < codewords.size(); ++i)
                perCluster[i % 3] += codewords[i] == value;
            for (const int count : perCluster)
                ASSERT_GE(count, 2) << "codeword " << value;
        }
        const QString path = PathOf(QString("v%1.bmp").arg(first));
        // Row height 3 takes the margin layout.
        Make(data, path, 1, 0, 3);
        written.push_back({path, data, 3});
    }
    ExpectAllReadBack(written);
}

TEST_F(MakeTest, InputsOutsideTheStandardLeaveNoFile) {
    // 1075 bytes need 2 + 895 + 1 + 2 = 900 codewords in 30 rows; 1076 need 901, hence 31 rows of
    // 930. Below, 104 bytes in one column need 91 rows.
    const QByteArray tooLong(1076, 'x'); // 30 columns at level 0 hold 1075 bytes
    struct Case {
        const char* what;
        const unsigned char* data;
        int length;
        int columns;
        int ecLevel;
        int rowHeight;
    } cases[] = {
        {"no data", nullptr, 5, 3, 0, 2},
        {"negative length", reinterpret_cast<const unsigned char*>("abcde"), -5, 3, 0, 2},
        {"no columns", reinterpret_cast<const unsigned char*>("abcde"), 5, 0, 0, 2},
        {"31 columns", reinterpret_cast<const unsigned char*>("abcde"), 5, 31, 0, 2},
        {"level -1", reinterpret_cast<const unsigned char*>("abcde"), 5, 3, -1, 2},
        {"level 9", reinterpret_cast<const unsigned char*>("abcde"), 5, 3, 9, 2},
        {"row height 0", reinterpret_cast<const unsigned char*>("abcde"), 5, 3, 0, 0},
        {"row height 1001", reinterpret_cast<const unsigned char*>("abcde"), 5, 3, 0, 1001},
        {"more than 928 codewords", reinterpret_cast<const unsigned char*>(tooLong.constData()), 1076, 30, 0,
         2},
        {"more than 90 rows", reinterpret_cast<const unsigned char*>(tooLong.constData()), 104, 1, 0, 2},
    };
    for (const Case& c : cases) {
        const QString path = PathOf("old.bmp");
        // Rewritten for every case so that its absence afterwards shows this very call removed it.
        ASSERT_TRUE(WriteFile(path, "an earlier symbol"));
        LoadMake()(c.data, c.length, path.toLocal8Bit().constData(), c.columns, c.ecLevel, c.rowHeight);
        EXPECT_FALSE(QFile::exists(path)) << c.what;
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{})
        << "no temporary file stays behind";
}

TEST_F(MakeTest, LengthZeroAndUnwritablePathsWriteNothing) {
    const QString path = PathOf("kept.bmp");
    ASSERT_TRUE(WriteFile(path, "kept"));
    // Length 0 returns before any unlink, so the four bytes stay.
    LoadMake()(reinterpret_cast<const unsigned char*>("abc"), 0, path.toLocal8Bit().constData(), 3, 0, 2);
    EXPECT_EQ(QFile(path).size(), 4) << "a length of 0 does nothing";

    // A null path must return without touching anything; there is no file to check, only that the
    // call returns.
    LoadMake()(reinterpret_cast<const unsigned char*>("abc"), 3, nullptr, 3, 0, 2);
    const QString missingFolder = PathOf("missing/a.bmp");
    // The folder does not exist, so the write fails and nothing appears there or beside it.
    Make("abc", missingFolder, 3, 0, 2);
    EXPECT_FALSE(QFile::exists(missingFolder));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.bmp"});
}

// A link planted at the path (pointing at a file, or at nothing) is replaced by the symbol,
// never followed, and the symbol gets the mode any new file of the caller gets.
TEST_F(MakeTest, APlantedLinkIsReplacedNeverFollowed) {
    const QString outside = PathOf("outside.txt");
    ASSERT_TRUE(WriteFile(outside, "not a symbol"));
    ASSERT_TRUE(QFile::setPermissions(outside, QFile::ReadOwner | QFile::WriteOwner));
    // umask can only be read by setting it, so it is set to 0 and restored at once.
    const mode_t mask = umask(0);
    umask(mask);
    // The link points first at an existing file, then at a name that does not exist.
    for (const QString& target : {outside, PathOf("nowhere.bmp")}) {
        const QString path = PathOf("link.bmp");
        QFile::remove(path);
        ASSERT_TRUE(QFile::link(target, path));
        Make("abc", path, 3, 0, 2);
        const QFileInfo written(path);
        EXPECT_FALSE(written.isSymLink()) << target.toStdString();
        // "abc" needs 7 codewords, so 3 rows of 3 columns: width 120 + 16 = 136, stride 20, height
        // 3 x 2 + 4 = 10.
        EXPECT_EQ(written.size(), 62 + 20 * (2 * 3 + 4)) << target.toStdString(); // 3 rows of 136 pixels
        struct stat status {};
        ASSERT_EQ(stat(path.toLocal8Bit().constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0666u & ~mask);
    }
    QFile file(outside);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The target keeps its contents, so nothing was written through the link.
    EXPECT_EQ(file.readAll(), "not a symbol");
    // The dangling link's target was not created either.
    EXPECT_FALSE(QFile::exists(PathOf("nowhere.bmp")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"link.bmp", "outside.txt"}));
}

TEST_F(MakeTest, LargestSymbolsAreWrittenWhole) {
    std::mt19937 random(90);
    // 30 columns of 30 rows at row height 1000: 30,004 pixel rows of 76 bytes.
    const QString big = PathOf("big.bmp");
    // 1075 bytes take exactly 30 rows at level 0; a width of 579 + 16 = 595 pixels gives the
    // 76-byte stride.
    Make(RandomBytes(random, 1075), big, 30, 0, 1000);
    EXPECT_EQ(QFile(big).size(), 62 + 76 * (30 * 1000 + 4));
    EXPECT_EQ(QImage(big).size(), QSize(17 * 30 + 69 + 16, 30 * 1000 + 4));
    // 90 rows of one column.
    const Written tall{PathOf("tall.bmp"), RandomBytes(random, 103), 4};
    Make(tall.data, tall.path, 1, 0, tall.rowHeight);
    ExpectAllReadBack({tall});
}

TEST_F(MakeTest, CallsOnSeveralThreadsAtOnce) {
    std::mt19937 random(8);
    std::vector<Written> written;
    // Each thread gets its own path and a length from 200 to 550 bytes.
    for (int i = 0; i < 8; ++i)
        written.push_back({PathOf(QString("t%1.bmp").arg(i)), RandomBytes(random, 200 + 50 * i), 3});
    std::vector<std::thread> threads;
    for (const Written& w : written)
        threads.emplace_back([&w] { Make(w.data, w.path, 10, 3, w.rowHeight); });
    for (std::thread& thread : threads)
        thread.join();
    ExpectAllReadBack(written);
}
