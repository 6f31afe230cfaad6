/*
 * Turns a workbook's sheets into a compact byte form and back. EncodeSheets first puts every sheet
 * name and cell text through a TextTable, so each distinct string is written once. It then writes
 * each sheet's header and cells, with their texts as indexes into that table. DecodeSheets reads
 * the table, then the sheets. Any count that cannot fit in the bytes left, any index past the
 * table, any range over the limits, and any bad kind or out-of-order cell stops decoding through
 * WireReader::Garbled.
 */
#include "platform/excel/WorkbookWire.h"

#include "platform/reader/Wire.h"

#include <QHash>

namespace zz::excel {

namespace {

using reader::WireReader;
using reader::WireWriter;

// Bytes of one encoded cell: row, column, kind, number, text.
constexpr qsizetype kCellSize = 4 + 4 + 1 + 8 + 4;

// Gives each text an index by first appearance; a repeat gets the index it got before. For
// example, names "A" and "B" and then a cell "A" get 0, 1, 0.
class TextTable {
public:
    std::uint32_t Index(const QString& text) {
        const auto found = indexes_.constFind(text);
        if (found != indexes_.constEnd())
            return *found;
        texts_.push_back(text);
        // The new text's index is its place in texts_ (size minus one), stored so that later
        // lookups find it.
        return indexes_[text] = std::uint32_t(texts_.size() - 1);
    }
    const std::vector<QString>& Texts() const { return texts_; }

private:
    QHash<QString, std::uint32_t> indexes_;
    std::vector<QString> texts_;
};

// Refuses a count that could not fit even if every item took only eachAtLeast bytes, so a garbled
// count never sizes a vector beyond the input. For example, with 10 bytes left and 8 per item, any
// count above 1 fails.
std::uint32_t Count(WireReader& reader, qsizetype eachAtLeast) {
    const std::uint32_t count = reader.U32();
    if (qsizetype(count) > reader.Remaining() / eachAtLeast)
        WireReader::Garbled();
    return count;
}

} // namespace

QByteArray EncodeSheets(const std::vector<Sheet>& sheets) {
    // This first pass fills the table in the order texts are met, so the whole table can be
    // written ahead of the sheets that refer to it.
    TextTable texts;
    for (const Sheet& sheet : sheets) {
        texts.Index(sheet.name);
        for (const PlacedCell& placed : sheet.cells)
            texts.Index(placed.cell.text);
    }
    WireWriter writer;
    writer.U32(std::uint32_t(texts.Texts().size()));
    for (const QString& text : texts.Texts())
        writer.Text(text);
    writer.U32(std::uint32_t(sheets.size()));
    for (const Sheet& sheet : sheets) {
        // Every text is already in the table, so these calls only look up indexes.
        writer.U32(texts.Index(sheet.name));
        writer.U32(std::uint32_t(sheet.rows));
        writer.U32(std::uint32_t(sheet.columns));
        writer.U32(std::uint32_t(sheet.cells.size()));
        for (const PlacedCell& placed : sheet.cells) {
            writer.U32(std::uint32_t(placed.row));
            writer.U32(std::uint32_t(placed.column));
            writer.U8(std::uint8_t(placed.cell.kind));
            writer.Double(placed.cell.number);
            writer.U32(texts.Index(placed.cell.text));
        }
    }
    return writer.Result();
}

std::vector<Sheet> DecodeSheets(QByteArrayView bytes) {
    WireReader reader(bytes);
    std::vector<QString> texts(Count(reader, 8));
    for (QString& text : texts)
        text = reader.Text();
    const auto text = [&](std::uint32_t index) {
        if (index >= texts.size())
            WireReader::Garbled();
        return texts[index];
    };
    // 16 bytes is a sheet's smallest encoding: four U32s for name, rows, columns and cell count.
    std::vector<Sheet> sheets(Count(reader, 16));
    for (Sheet& sheet : sheets) {
        sheet.name = text(reader.U32());
        const std::uint32_t rows = reader.U32();
        const std::uint32_t columns = reader.U32();
        // Checks the used range against the limits before narrowing it to int.
        if (rows > std::uint32_t(kMaxRows) || columns > std::uint32_t(kMaxColumns))
            WireReader::Garbled();
        sheet.rows = int(rows);
        sheet.columns = int(columns);
        sheet.cells.resize(Count(reader, kCellSize));
        const PlacedCell* before = nullptr;
        for (PlacedCell& placed : sheet.cells) {
            // Masking the top bit keeps the int from going negative; a value out of range still
            // fails the check below.
            placed.row = int(reader.U32() & 0x7FFFFFFF);
            placed.column = int(reader.U32() & 0x7FFFFFFF);
            const std::uint8_t kind = reader.U8();
            placed.cell.number = reader.Double();
            placed.cell.text = text(reader.U32());
            // A cell must have a known kind that is not Empty, lie within 1..rows and 1..columns,
            // and come strictly after the cell before it, by row and then column. A repeated place
            // therefore fails too.
            if (kind == std::uint8_t(CellKind::Empty) || kind > std::uint8_t(CellKind::Boolean) ||
                placed.row < 1 || placed.row > sheet.rows || placed.column < 1 ||
                placed.column > sheet.columns ||
                (before && (before->row > placed.row ||
                            (before->row == placed.row && before->column >= placed.column))))
                WireReader::Garbled();
            placed.cell.kind = CellKind(kind);
            // The pointer stays valid because sheet.cells was sized before the loop and is not
            // resized inside it.
            before = &placed;
        }
    }
    reader.End();
    return sheets;
}

} // namespace zz::excel
