// The import run (`ImportPhotos`, the function "确定" runs) storing the paths of 10,000 photos
// into the target column of a 10,000-row workbook that python3-xlwt wrote, opened in place
// (every post stores the workbook), beside python3-xlwt writing the same workbook afresh with
// the paths filled in. The photos are 16 x 16 so that their conversion weighs little. The sides
// take turns for five rounds, each run of ours on a fresh copy; the medians give the ratio. A
// third side, the cell writer alone setting the same 10,000 texts in one go and storing the
// file, shows what of the run is the workbook's.
// Run from anywhere: build/bench/picload_workbook_bench (ZZ_BENCH_ROWS=n for fewer rows)
#include "bench/support/Measure.h"
#include "bench/support/Photos.h"
#include "extlib/imgbridge/Binding.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Query.h"
#include "platform/excel/Biff.h"
#include "platform/excel/WorkbookEditor.h"
#include "platform/fs/Files.h"
#include "platform/fs/ReplaceFile.h"
#include "tools/picload/ImportRun.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

namespace {

const int kRows = qEnvironmentVariableIntValue("ZZ_BENCH_ROWS") > 0
                      ? qEnvironmentVariableIntValue("ZZ_BENCH_ROWS")
                      : 10000;

// Writes the workbook: sys.argv[1] the file, sys.argv[2] the photo folder or "" for an empty
// target column.
const QString kXlwt = QStringLiteral(R"(
import sys, xlwt
b = xlwt.Workbook(encoding='utf-8')
s = b.add_sheet('people')
for c, h in enumerate(['id', 'name', 'age', 'photo']):
    s.write(0, c, h)
for r in range(1, %1 + 1):
    key = 'P%05d' % r
    s.write(r, 0, key)
    s.write(r, 1, '姓名%d' % r)
    s.write(r, 2, r % 90)
    if sys.argv[2]:
        s.write(r, 3, sys.argv[2] + key.lower() + '.jpg')
b.save(sys.argv[1])
)")
                          .arg(kRows);

bool WriteWithXlwt(const QString& file, const QString& photos) {
    return bench::RunProgram("/usr/bin/python3", {"-c", kXlwt, file, photos}).ok;
}

// The target cells that hold a photo's path.
int Paths(const QString& file, const QString& photos) {
    QByteArray bytes;
    zz::fs::ReadWholeFile(file, bytes);
    const std::vector<zz::excel::Sheet> sheets = zz::excel::ParseWorkbook(bytes);
    int paths = 0;
    for (const zz::excel::PlacedCell& placed : sheets[0].cells)
        paths += placed.column == 4 && placed.cell.text.startsWith(photos);
    return paths;
}

double ImportRun(const QString& workbook, const QString& photos, const imgbridge::Binding& bridge) {
    return bench::TimeMs([&] {
        zz::ado::TADOConnection connection;
        connection.SetConnectionString(
            "Provider=Microsoft.Jet.OLEDB.4.0;Extended Properties=Excel 8.0;Data Source=" + workbook);
        zz::ado::TADOQuery query;
        query.SetConnection(&connection);
        query.SQL().Add("select * from [people$]");
        query.Open();
        picload::ImportPhotos(query, {"id", "photo", photos, "jpg", picload::StoreMode::Path}, bridge);
    });
}

double WriterAlone(const QString& workbook, const QString& photos) {
    return bench::TimeMs([&] {
        QByteArray bytes;
        zz::fs::ReadWholeFile(workbook, bytes);
        std::vector<zz::excel::CellEdit> edits;
        for (int r = 1; r <= kRows; ++r)
            edits.push_back(
                {0, r + 1, 4, photos + QStringLiteral("p%1.jpg").arg(r, 5, 10, QLatin1Char('0'))});
        const QByteArray written = zz::excel::WorkbookEditor(bytes).Result(edits);
        zz::fs::ReplaceFileWith(QFile::encodeName(workbook).toStdString(), written.constData(),
                                size_t(written.size()));
    });
}

} // namespace

int main(int argc, char** argv) {
    const auto gui = bench::StartGui(argc, argv);
    const imgbridge::Binding bridge({imgbridge::Entry::Mix2});
    QTemporaryDir dir;
    const QString photos = dir.filePath("photos/"), empty = dir.filePath("empty.xls");
    QDir().mkpath(photos);
    QImage photo(16, 16, QImage::Format_RGB888);
    photo.fill(qRgb(200, 40, 40));
    for (int r = 1; r <= kRows; ++r)
        photo.save(photos + QStringLiteral("p%1.jpg").arg(r, 5, 10, QLatin1Char('0')), "JPG");
    if (!WriteWithXlwt(empty, "")) {
        std::fprintf(stderr, "python3-xlwt did not write the workbook\n");
        return 1;
    }
    std::vector<double> ours, theirs, writer;
    for (int round = 0; round < 5; ++round) {
        QTemporaryDir work;
        const QString mine = work.filePath("ours.xls"), fresh = work.filePath("theirs.xls"),
                      alone = work.filePath("alone.xls");
        zz::fs::CopyWholeFile(empty, mine);
        zz::fs::CopyWholeFile(empty, alone);
        ours.push_back(ImportRun(mine, photos, bridge));
        theirs.push_back(bench::TimeMs([&] { WriteWithXlwt(fresh, photos); }));
        writer.push_back(WriterAlone(alone, photos));
        const int stored = Paths(mine, photos), written = Paths(fresh, photos), set = Paths(alone, photos);
        if (stored != kRows || written != kRows || set != kRows) {
            std::fprintf(
                stderr,
                "a side did not store every path: the import run %d, python3-xlwt %d, the writer %d\n",
                stored, written, set);
            return 1;
        }
        std::printf("round %d: import run %.2f s, python3-xlwt %.2f s, the cell writer alone %.3f s\n",
                    round + 1, ours.back() / 1000, theirs.back() / 1000, writer.back() / 1000);
    }
    const double run = bench::Median(ours), xlwt = bench::Median(theirs), cells = bench::Median(writer);
    std::printf("%d rows: import run / python3-xlwt = %.2f (medians %.2f s, %.2f s); "
                "the cell writer alone / python3-xlwt = %.2f (median %.3f s)\n",
                kRows, run / xlwt, run / 1000, xlwt / 1000, cells / xlwt, cells / 1000);
    return 0;
}
