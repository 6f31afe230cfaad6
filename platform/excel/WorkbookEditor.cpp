/*
 * Writes text into cells of an Excel 97-2003 workbook, keeping every record it does not touch byte
 * for byte. The constructor copies each stream out of the container, splits the Workbook stream
 * into records, and indexes the globals and each worksheet's cell and ROW records in Parsed. Lay
 * turns the edits into record insertions and replacements per sheet through SheetChanges. It then
 * rebuilds the stream in record order, noting where each old record lands so that stream offsets
 * held in BOUNDSHEET, INDEX and DBCELL records can be remapped. WriteCompoundFile lays out the
 * result. Check runs the same validation without building anything.
 */
#include "platform/excel/WorkbookEditor.h"

#include "platform/excel/BiffRecords.h"
#include "platform/excel/CfbWriter.h"
#include "platform/excel/Reasons.h"
#include "platform/text/Exception.h"

#include <QtEndian>

#include <algorithm>
#include <map>
#include <tuple>
#include <unordered_map>

namespace zz::excel {

namespace {

using namespace format;

// A whole ROW record with its 4-byte header. In a DBCELL, the first cell's offset counts from the
// end of the first ROW record, this many bytes past its start.
constexpr qsizetype kRowRecordSize = 20;
// The cell format Excel gives a cell that has none of its own; workbooks with fewer formats
// than that get their first.
constexpr std::uint16_t kDefaultCellFormat = 15;

std::uint16_t Le16(const char* at) {
    return qFromLittleEndian<std::uint16_t>(at);
}
std::uint32_t Le32(const char* at) {
    return qFromLittleEndian<std::uint32_t>(at);
}
void Put16(QByteArray& bytes, qsizetype at, std::uint16_t value) {
    qToLittleEndian(value, bytes.data() + at);
}
void Put32(QByteArray& bytes, qsizetype at, std::uint32_t value) {
    qToLittleEndian(value, bytes.data() + at);
}

// Raises when the records are laid out in a way this rewriting does not follow, as distinct from
// damage.
[[noreturn]] void NotFollowed(const QString& what) {
    throw Exception(QStringLiteral("其中的记录结构无法安全改写（%1）").arg(what));
}

// "E3" for row 2 and column 4, counted from 0.
QString CellName(int row, int column) {
    QString letters;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

// Record types that hold one cell or a run of cells in a row.
bool IsCell(std::uint16_t type) {
    return type == kFormula || type == kMulRk || type == kMulBlank || type == kRString || type == kLabelSst ||
           type == kBlank || type == kNumber || type == kLabel || type == kBoolErr || type == kRk;
}

// Whether a record of type belongs to the cell record before it (a formula's cached text,
// shared or array formula, or any record's continuation).
bool Trails(std::uint16_t cellType, std::uint16_t type) {
    return type == kContinue || (cellType == kFormula &&
                                 (type == kString || type == kShrFmla || type == kArray || type == kTable));
}

// The length field is 16 bits, so data must stay within 65535 bytes.
QByteArray Record(std::uint16_t type, const QByteArray& data) {
    QByteArray bytes(4, '\0');
    Put16(bytes, 0, type);
    Put16(bytes, 2, std::uint16_t(data.size()));
    return bytes + data;
}

// The 6 bytes that begin every cell record: row, column and cell format index.
QByteArray CellHead(int row, int column, std::uint16_t format) {
    QByteArray data(6, '\0');
    Put16(data, 0, std::uint16_t(row));
    Put16(data, 2, std::uint16_t(column));
    Put16(data, 4, format);
    return data;
}

// A LABEL record: the text with a 16-bit count, one byte a character when every character
// fits in one.
QByteArray Label(int row, int column, std::uint16_t format, const QString& text) {
    // The one-byte form stores each character's code up to 0xFF. A single character above that
    // makes every character take two bytes.
    const bool wide = std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0xFF; });
    QByteArray data = CellHead(row, column, format);
    // Six head bytes, then the count at offset 6 and the width flag at offset 8, then the
    // characters. "Ab" gives 11 bytes of data.
    data.append(3, '\0');
    Put16(data, 6, std::uint16_t(text.size()));
    data[8] = wide ? 1 : 0;
    for (const QChar c : text) {
        if (wide) {
            data.append(2, '\0');
            Put16(data, data.size() - 2, c.unicode());
        } else {
            data.append(char(c.unicode()));
        }
    }
    return Record(kLabel, data);
}

// pos is where the record's 4-byte header begins in the Workbook stream; size counts the data
// after the header.
struct Rec {
    qsizetype pos;
    std::uint16_t type;
    std::uint16_t size;
};

// first and last are equal except for MULRK and MULBLANK records, which span several columns.
struct CellRec {
    int record;
    int end; // the record after those that belong to it
    int row, first, last;
    std::uint16_t type;
};

struct SheetRecs {
    // Indices of the sheet's own BOF record and its matching EOF record.
    int bof = 0, eof = 0;
    std::vector<CellRec> cells;        // by row, first column, record
    std::unordered_map<int, int> rows; // row -> its ROW record
};

// One change to the record sequence: records inserted before a record, or a record (and
// those that belong to it) replaced.
struct Change {
    int record = 0;
    bool replace = false;
    int end = 0;           // replace: the record after those replaced
    bool redirect = false; // insert: what pointed at the record now points at the insert
    int row = 0, column = 0;
    QByteArray bytes;
};

} // namespace

// Record positions point into streams[workbookEntry], so that stream must not change after
// ReadRecords.
struct WorkbookEditor::Parsed {
    explicit Parsed(const QByteArray& file) : container(file) {}

    CompoundFile container;
    qint64 workbookEntry = -1;
    std::vector<QByteArray> streams;
    std::vector<Rec> records;
    qsizetype tail = 0;
    std::vector<int> fixups; // BOUNDSHEET, INDEX and DBCELL records
    std::vector<SheetRecs> sheets;
    std::uint16_t newCellFormat = 0;

    const QByteArray& Stream() const { return streams[size_t(workbookEntry)]; }
    // Points past the record's 4-byte header.
    const char* Data(int record) const { return Stream().constData() + records[size_t(record)].pos + 4; }

    // Gives -1 when pos falls inside a record or past the last record, not on a record start.
    int RecordAt(qsizetype pos) const {
        const auto found = std::lower_bound(records.begin(), records.end(), pos,
                                            [](const Rec& r, qsizetype p) { return r.pos < p; });
        return found != records.end() && found->pos == pos ? int(found - records.begin()) : -1;
    }

    void ReadRecords() {
        const QByteArray& stream = Stream();
        qsizetype pos = 0;
        // A record whose stated size runs past the stream's end stops the scan. tail is the first
        // byte not inside any whole record.
        while (pos + 4 <= stream.size()) {
            const std::uint16_t type = Le16(stream.constData() + pos);
            const std::uint16_t size = Le16(stream.constData() + pos + 2);
            if (pos + 4 + size > stream.size())
                break; // what follows the last whole record is kept as it is
            records.push_back({pos, type, size});
            pos += 4 + size;
        }
        tail = pos;
    }

    void ReadGlobals() {
        // The first record must be a BOF of at least 4 bytes, holding the BIFF8 version and the
        // globals type.
        if (records.empty() || records[0].type != kBof || records[0].size < 4)
            throw Exception(NotAWorkbookReason());
        if (Le16(Data(0)) != kBiff8 || Le16(Data(0) + 2) != kGlobals)
            throw Exception(OlderFormatReason());
        int formats = 0;
        std::vector<int> worksheets;
        size_t i = 1;
        for (; i < records.size() && records[i].type != kEof; ++i) {
            const Rec& r = records[i];
            if (r.type == kFilePass)
                throw Exception(PasswordReason());
            if (r.type == kXf)
                ++formats;
            if (r.type == kBoundSheet) {
                if (r.size < 6)
                    Damaged(QStringLiteral("工作表目录项"));
                fixups.push_back(int(i));
                // Byte 5 of a BOUNDSHEET is the sheet type, where zero marks a worksheet. Other
                // sheets still have their offsets remapped but are not indexed.
                if (std::uint8_t(Data(int(i))[5]) == 0)
                    worksheets.push_back(int(i));
            }
        }
        // No EOF ended the globals.
        if (i == records.size())
            Damaged(QStringLiteral("工作簿的全局记录"));
        // With more than 15 XF records, new cells take XF 15; otherwise they take XF 0. For
        // example, 16 XFs give 15 and 10 XFs give 0.
        newCellFormat = formats > kDefaultCellFormat ? kDefaultCellFormat : 0;
        for (const int entry : worksheets)
            sheets.push_back(ReadSheet(int(i), RecordAt(Le32(Data(entry)))));
        // Sheets whose [bof, eof] record ranges overlap are refused, since a record could then
        // take changes from two sheets.
        for (size_t a = 0; a < sheets.size(); ++a)
            for (size_t b = a + 1; b < sheets.size(); ++b)
                if (sheets[a].bof <= sheets[b].eof && sheets[b].bof <= sheets[a].eof)
                    NotFollowed(QStringLiteral("两个工作表的位置重叠"));
        // INDEX and DBCELL records after the globals hold stream offsets that must follow moved
        // records.
        for (size_t r = i; r < records.size(); ++r)
            if (records[r].type == kIndex || records[r].type == kDbCell)
                fixups.push_back(int(r));
    }

    // Nested BOF..EOF pairs, such as embedded charts, are passed over by depth. Only depth-1 ROW
    // and cell records are indexed, and a later ROW record for the same row replaces the earlier
    // one in the map.
    SheetRecs ReadSheet(int globalsEnd, int bof) {
        if (bof <= globalsEnd || records[size_t(bof)].type != kBof)
            NotFollowed(QStringLiteral("工作表的位置"));
        SheetRecs sheet;
        sheet.bof = bof;
        int depth = 1;
        int i = bof + 1;
        for (; depth > 0; ++i) {
            if (size_t(i) >= records.size())
                Damaged(QStringLiteral("工作表的结尾"));
            const Rec& r = records[size_t(i)];
            if (r.type == kBof)
                ++depth;
            else if (r.type == kEof)
                --depth;
            else if (depth == 1 && r.type == kRow && r.size >= 6)
                sheet.rows[Le16(Data(i))] = i;
            else if (depth == 1 && IsCell(r.type))
                sheet.cells.push_back(ReadCell(i));
        }
        // The loop leaves i one past the matching EOF.
        sheet.eof = i - 1;
        // Sorting by row lets SheetChanges find a row with equal_range. The record index breaks
        // ties in stream order.
        std::sort(sheet.cells.begin(), sheet.cells.end(), [](const CellRec& a, const CellRec& b) {
            return std::tie(a.row, a.first, a.record) < std::tie(b.row, b.first, b.record);
        });
        return sheet;
    }

    CellRec ReadCell(int i) const {
        const Rec& r = records[size_t(i)];
        if (r.size < 6)
            Damaged(QStringLiteral("单元格"));
        const char* data = Data(i);
        // end starts at the next record, and last equals first until a record with several cells
        // widens it.
        CellRec cell{i, i + 1, Le16(data), Le16(data + 2), Le16(data + 2), r.type};
        if (r.type == kMulRk || r.type == kMulBlank) {
            const int entry = r.type == kMulRk ? 6 : 2;
            // Such a record holds 4 bytes of row and first column, one entry per column (2 bytes
            // for MULBLANK, 6 for MULRK), then 2 bytes of last column. A MULRK for columns 2..4
            // therefore has 24 bytes, since (24 - 6) / 6 = 3 = 4 - 2 + 1.
            cell.last = Le16(data + r.size - 2);
            if ((r.size - 6) % entry != 0 || cell.last < cell.first ||
                (r.size - 6) / entry != cell.last - cell.first + 1)
                Damaged(QStringLiteral("一行单元格"));
        }
        // Takes in the records that belong to this cell, so a replacement or an insert after it
        // keeps them together.
        while (size_t(cell.end) < records.size() && Trails(r.type, records[size_t(cell.end)].type))
            ++cell.end;
        // A formula's text result counts wherever it comes before the next cell: nothing new may
        // go between them.
        if (r.type != kFormula)
            return cell;
        int depth = 0; // of charts nested in the sheet, whose records the reader passes over
        // The search stops at the next depth-0 cell or the sheet's EOF. A STRING found first,
        // together with its CONTINUE records, is taken into the formula's range.
        for (size_t j = size_t(cell.end); j < records.size(); ++j) {
            const std::uint16_t type = records[j].type;
            if (type == kBof) {
                ++depth;
            } else if (type == kEof) {
                if (depth-- == 0)
                    break;
            } else if (depth == 0 && IsCell(type)) {
                break;
            } else if (depth == 0 && type == kString) {
                cell.end = int(j) + 1;
                while (size_t(cell.end) < records.size() && records[size_t(cell.end)].type == kContinue)
                    ++cell.end;
                break;
            }
        }
        return cell;
    }
};

WorkbookEditor::WorkbookEditor(const QByteArray& file)
    : file_(file), parsed_(std::make_unique<Parsed>(file_)) {
    Parsed& p = *parsed_;
    p.workbookEntry = p.container.StreamEntry(QStringLiteral("Workbook"));
    // When only a "Book" stream exists, the workbook is reported as the older format.
    if (p.workbookEntry < 0) {
        if (p.container.StreamEntry(QStringLiteral("Book")) >= 0)
            throw Exception(OlderFormatReason());
        throw Exception(NotAWorkbookReason());
    }
    // The container has checked that its streams together fit in the file.
    p.streams.resize(size_t(p.container.EntryCount()));
    for (qint64 e = 0; e < p.container.EntryCount(); ++e)
        if (p.container.EntryType(e) == kStream)
            p.streams[size_t(e)] = p.container.EntryStream(e);
    // ReadGlobals works on the record list, so ReadRecords must run first.
    p.ReadRecords();
    p.ReadGlobals();
    if (p.sheets.empty())
        throw Exception(NoWorksheetReason());
}

WorkbookEditor::~WorkbookEditor() = default;

namespace {

// The changes that put texts (row, column from 0) into one sheet.
class SheetChanges {
public:
    SheetChanges(const SheetRecs& sheet, const std::vector<Rec>& records, const char* stream,
                 std::uint16_t newCellFormat, std::vector<Change>& changes)
        : sheet_(sheet), records_(records), stream_(stream), newCellFormat_(newCellFormat),
          changes_(changes) {}

    void Set(int row, int column, const QString& text) {
        // When several cell records cover the column, the one latest in stream order is chosen.
        const auto [from, to] = RowCells(row);
        const CellRec* covering = nullptr;
        for (auto c = from; c != to; ++c)
            if (c->first <= column && column <= c->last && (!covering || c->record > covering->record))
                covering = &*c;
        if (covering) {
            if (covering->type == kFormula)
                throw Exception(
                    QStringLiteral("单元格 %1 中是公式，不能写入文本").arg(CellName(row, column)));
            // Texts for a record with several cells are gathered per record so that Finish splits
            // each record once.
            if (covering->type == kMulRk || covering->type == kMulBlank)
                multiples_[covering].push_back({column, text});
            else
                changes_.push_back({covering->record, true, covering->end, false, row, column,
                                    Label(row, column, Le16(Data(covering->record) + 4), text)});
        } else {
            Insert(row, column, from, to, text);
        }
        WidenRow(row, column);
    }

    // Writes what Set gathered for the records of several cells and the rows.
    void Finish() {
        for (const auto& [cell, texts] : multiples_)
            changes_.push_back(
                {cell->record, true, cell->end, false, cell->row, cell->first, Split(*cell, texts)});
        for (const auto& [row, span] : rows_) {
            const int record = sheet_.rows.at(row);
            QByteArray data(Data(record), records_[size_t(record)].size);
            Put16(data, 2, std::uint16_t(span.first));
            Put16(data, 4, std::uint16_t(span.second));
            changes_.push_back({record, true, record + 1, false, row, 0, Record(kRow, data)});
        }
    }

private:
    using Cells = std::vector<CellRec>::const_iterator;

    const char* Data(int record) const { return stream_ + records_[size_t(record)].pos + 4; }

    std::pair<Cells, Cells> RowCells(int row) const {
        // equal_range by row alone relies on ReadSheet's sort.
        return std::equal_range(sheet_.cells.begin(), sheet_.cells.end(), row, Compare{});
    }

    // A new cell goes after the cell before it in its row, else before the cell after it; in a
    // row without cells, after the last cell of the rows above, else before the first below.
    void Insert(int row, int column, Cells from, Cells to, const QString& text) {
        const QByteArray label = Label(row, column, newCellFormat_, text);
        // No cell covers the column here. For a row with cells at columns 1 and 5, column 3 goes
        // after the column-1 cell's trailing records, and column 0 goes before the column-1 cell
        // with redirect. With redirect, offsets that pointed at that cell, such as DBCELL entries,
        // point at the new LABEL instead.
        const auto before = std::find_if(from, to, [&](const CellRec& c) { return c.first > column; });
        if (before != from)
            changes_.push_back({std::prev(before)->end, false, 0, false, row, column, label});
        else if (before != to)
            changes_.push_back({before->record, false, 0, true, row, column, label});
        else if (from != sheet_.cells.begin())
            changes_.push_back({std::prev(from)->end, false, 0, false, row, column, label});
        else if (to != sheet_.cells.end())
            changes_.push_back({to->record, false, 0, false, row, column, label});
        else
            throw Exception(QStringLiteral("工作表中没有可以放置单元格 %1 的行").arg(CellName(row, column)));
    }

    // The row's record, when it has one, spans the new cell.
    void WidenRow(int row, int column) {
        // Rows without a ROW record are left alone.
        const auto found = sheet_.rows.find(row);
        if (found == sheet_.rows.end())
            return;
        auto span = rows_.find(row);
        if (span == rows_.end()) {
            const char* data = Data(found->second);
            span = rows_.emplace(row, std::pair<int, int>(Le16(data + 2), Le16(data + 4))).first;
        }
        // When the stored span has first equal to end, the row listed no cells, so its old zeros
        // must not pull the first column down to 0. A span of 2..5 with column 7 becomes 2..8.
        if (span->second.first == span->second.second) // no cells yet
            span->second = {column, column + 1};
        span->second.first = std::min(span->second.first, column);
        span->second.second = std::max(span->second.second, column + 1);
    }

    // A record of several cells with some of them texts now: the texts as LABEL records, the
    // runs of other cells as records of one cell or of several.
    QByteArray Split(const CellRec& cell, std::vector<std::pair<int, QString>> texts) const {
        // Example: MULBLANK over columns 1..5 with a text at 3 becomes MULBLANK 1-2, LABEL 3,
        // MULBLANK 4-5. A text at 2 becomes BLANK 1, LABEL 2, MULBLANK 3-5.
        std::sort(texts.begin(), texts.end());
        const bool numbers = cell.type == kMulRk;
        const int entry = numbers ? 6 : 2;
        const char* data = Data(cell.record);
        // Entries follow the 4 bytes of row and first column. Each entry begins with its cell
        // format, and in MULRK the 4-byte RK value follows.
        const auto entryAt = [&](int column) { return data + 4 + (column - cell.first) * entry; };
        QByteArray bytes;
        const auto run = [&](int first, int last) {
            if (first > last)
                return;
            if (first == last) {
                QByteArray one = CellHead(cell.row, first, Le16(entryAt(first)));
                if (numbers)
                    one.append(entryAt(first) + 2, 4);
                bytes += Record(numbers ? kRk : kBlank, one);
                return;
            }
            QByteArray several(4, '\0');
            Put16(several, 0, std::uint16_t(cell.row));
            Put16(several, 2, std::uint16_t(first));
            several.append(entryAt(first), (last - first + 1) * entry);
            several.append(2, '\0');
            Put16(several, several.size() - 2, std::uint16_t(last));
            bytes += Record(cell.type, several);
        };
        int next = cell.first;
        for (const auto& [column, text] : texts) {
            run(next, column - 1);
            // The LABEL keeps the cell format that the split entry had.
            bytes += Label(cell.row, column, Le16(entryAt(column)), text);
            next = column + 1;
        }
        run(next, cell.last);
        return bytes;
    }

    // Compares by row alone, in both argument orders, as equal_range needs.
    struct Compare {
        bool operator()(const CellRec& c, int row) const { return c.row < row; }
        bool operator()(int row, const CellRec& c) const { return row < c.row; }
    };

    const SheetRecs& sheet_;
    const std::vector<Rec>& records_;
    const char* stream_;
    std::uint16_t newCellFormat_;
    std::vector<Change>& changes_;
    // Keyed by pointers into the parsed sheet's cell list, which stays unchanged while this object
    // lives.
    std::map<const CellRec*, std::vector<std::pair<int, QString>>> multiples_;
    std::map<int, std::pair<int, int>> rows_;
};

} // namespace

QByteArray WorkbookEditor::Result(const std::vector<CellEdit>& edits) const {
    return Lay(edits, false);
}

void WorkbookEditor::Check(const std::vector<CellEdit>& edits) const {
    Lay(edits, true);
}

// Edits go into a map keyed by sheet, row and column. A later edit of the same cell overrides an
// earlier one, and the edits come out grouped by sheet. Rows and columns arrive 1-based and are
// checked against a grid of 65536 rows by 256 columns.
QByteArray WorkbookEditor::Lay(const std::vector<CellEdit>& more, bool checkOnly) const {
    const Parsed& p = *parsed_;
    std::map<std::tuple<int, int, int>, QString> edits;
    for (const CellEdit& edit : more)
        edits[{edit.sheet, edit.row, edit.column}] = edit.text;

    std::vector<Change> changes;
    for (auto e = edits.begin(); e != edits.end();) {
        const int sheet = std::get<0>(e->first);
        if (sheet < 0 || sheet >= int(p.sheets.size()))
            throw Exception(QStringLiteral("工作簿中没有第 %1 个工作表").arg(sheet + 1));
        SheetChanges sheetChanges(p.sheets[size_t(sheet)], p.records, p.Stream().constData(), p.newCellFormat,
                                  changes);
        // One SheetChanges handles all consecutive edits of a sheet, and then its Finish runs.
        for (; e != edits.end() && std::get<0>(e->first) == sheet; ++e) {
            const auto& [s, row, column] = e->first;
            if (row < 1 || row > 65536 || column < 1 || column > 256)
                throw Exception(QStringLiteral("单元格位置超出了工作表"));
            if (e->second.size() > kMaxCellText)
                throw Exception(
                    QStringLiteral("要写入单元格 %1 的文本有 %2 个字符，一个单元格最多写入 %3 个字符")
                        .arg(CellName(row - 1, column - 1))
                        .arg(e->second.size())
                        .arg(kMaxCellText));
            sheetChanges.Set(row - 1, column - 1, e->second);
        }
        sheetChanges.Finish();
    }
    if (checkOnly)
        return {};
    // Several inserts at one record come out in row and column order, followed by that record's
    // replacement.
    std::sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) {
        return std::tie(a.record, a.replace, a.row, a.column) <
               std::tie(b.record, b.replace, b.row, b.column);
    });

    // The records again with the changes; where each old record now starts, and where what
    // pointed at it now points.
    const QByteArray& stream = p.Stream();
    const size_t count = p.records.size();
    QByteArray out;
    out.reserve(stream.size() + qsizetype(changes.size()) * 32);
    // start[i] is where old record i now begins, after the inserts placed before it. target[i] is
    // where references to it should point: the first redirecting insert, or else start[i]. kept
    // marks records copied unchanged.
    std::vector<qsizetype> start(count), target(count);
    std::vector<bool> kept(count, false);
    size_t next = 0;
    int skipUntil = 0;
    for (size_t i = 0; i < count; ++i) {
        target[i] = -1;
        for (; next < changes.size() && changes[next].record == int(i) && !changes[next].replace; ++next) {
            if (changes[next].redirect && target[i] < 0)
                target[i] = out.size();
            out += changes[next].bytes;
        }
        start[i] = out.size();
        if (target[i] < 0)
            target[i] = start[i];
        // Records inside a replaced range are dropped, but their start still maps to the current
        // output position.
        if (int(i) < skipUntil)
            continue;
        if (next < changes.size() && changes[next].record == int(i)) {
            out += changes[next].bytes;
            skipUntil = changes[next].end;
            // A second replacement of the same record is refused.
            if (++next < changes.size() && changes[next].record == int(i))
                NotFollowed(QStringLiteral("同一记录的两处修改"));
            continue;
        }
        kept[i] = true;
        out.append(stream.constData() + p.records[i].pos, 4 + p.records[i].size);
    }
    // A change aimed at an index past the last record, such as the end of a cell that closes the
    // stream, was never written.
    if (next < changes.size())
        NotFollowed(QStringLiteral("工作表的结尾"));
    const qsizetype tail = out.size();
    out.append(stream.constData() + p.tail, stream.size() - p.tail);

    // Maps an old stream offset to its new place. An offset in the tail shifts with the tail, a
    // record start goes to its target, an offset inside a record keeps its distance from the
    // record's new start, and an offset before the first record is unchanged.
    const auto map = [&](qsizetype old) -> qsizetype {
        if (old >= p.tail)
            return old - p.tail + tail;
        const auto after = std::upper_bound(p.records.begin(), p.records.end(), old,
                                            [](qsizetype o, const Rec& r) { return o < r.pos; });
        if (after == p.records.begin())
            return old;
        const size_t i = size_t(after - p.records.begin()) - 1;
        return p.records[i].pos == old ? target[i] : start[i] + (old - p.records[i].pos);
    };
    for (const int f : p.fixups) {
        // Only records copied unchanged get patched, because their bytes sit in out at start + 4.
        if (!kept[size_t(f)])
            continue;
        const Rec& r = p.records[size_t(f)];
        const char* old = p.Data(f);
        const qsizetype at = start[size_t(f)] + 4;
        if (r.type == kBoundSheet) {
            Put32(out, at, std::uint32_t(map(Le32(old))));
        } else if (r.type == kIndex) {
            if (r.size < 16 || r.size % 4 != 0)
                NotFollowed(QStringLiteral("行索引"));
            // Each nonzero 32-bit value from byte 12 onward is remapped as a stream offset.
            for (qsizetype o = 12; o < r.size; o += 4)
                if (const std::uint32_t value = Le32(old + o); value != 0)
                    Put32(out, at + o, std::uint32_t(map(value)));
        } else { // DBCELL: its first row and each row's first cell, relative to each other
            if (r.size < 4 || r.size % 2 != 0)
                NotFollowed(QStringLiteral("单元格索引"));
            // The first 4 bytes give the distance back to the first ROW record. Each later 16-bit
            // value is a cell's offset from the previous cell, and the first counts from just past
            // the first ROW record. For example, a ROW at 1000 puts the base at 1020, and a stored
            // 60 names a cell at 1080. If that cell moves to 1100 while the ROW stays, the stored
            // value becomes 80.
            const qsizetype firstRow = r.pos - qsizetype(Le32(old));
            const qsizetype newFirstRow = map(firstRow);
            Put32(out, at, std::uint32_t(start[size_t(f)] - newFirstRow));
            qsizetype base = firstRow + kRowRecordSize, newBase = newFirstRow + kRowRecordSize;
            for (qsizetype o = 4; o < r.size; o += 2) {
                const qsizetype cell = base + Le16(old + o);
                const qsizetype newCell = map(cell);
                // A remapped step must not run backwards and must fit in 16 bits.
                if (newCell - newBase < 0 || newCell - newBase > 0xFFFF)
                    NotFollowed(QStringLiteral("单元格索引"));
                Put16(out, at + o, std::uint16_t(newCell - newBase));
                base = cell;
                newBase = newCell;
            }
        }
    }
    // The other streams are written back exactly as they were read.
    std::vector<QByteArray> streams = p.streams;
    streams[size_t(p.workbookEntry)] = out;
    return WriteCompoundFile(p.container, streams);
}

} // namespace zz::excel
