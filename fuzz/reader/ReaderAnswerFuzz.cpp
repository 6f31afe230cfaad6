// Feeds arbitrary bytes to the tool's side of the reader protocol: the answer's frame, then its
// payload as a workbook's sheets and as an Access file's database image, whose every table is
// read. Whatever the bytes, each step either works or raises zz::Exception.
#include "platform/ado/AccessLoader.h"
#include "platform/excel/WorkbookWire.h"
#include "platform/reader/Reader.h"
#include "platform/text/Exception.h"

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void ReadEveryTable(sqlite3* db) {
    std::vector<std::string> tables;
    sqlite3_stmt* list = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_schema WHERE type='table'", -1, &list, nullptr) ==
        SQLITE_OK)
        while (sqlite3_step(list) == SQLITE_ROW)
            tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
    sqlite3_finalize(list);
    for (const std::string& table : tables) {
        std::string quoted = "\"";
        for (const char c : table)
            quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        sqlite3_stmt* rows = nullptr;
        if (sqlite3_prepare_v2(db, ("SELECT * FROM " + quoted + "\"").c_str(), -1, &rows, nullptr) ==
            SQLITE_OK)
            for (int n = 0; n < 1000 && sqlite3_step(rows) == SQLITE_ROW; ++n)
                for (int c = 0; c < sqlite3_column_count(rows); ++c)
                    sqlite3_column_text(rows, c);
        sqlite3_finalize(rows);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QByteArrayView payload;
    try {
        payload = zz::reader::PayloadOf(QByteArrayView(data, qsizetype(size)));
    } catch (const zz::Exception&) {
        return 0;
    }
    try {
        zz::excel::DecodeSheets(payload);
    } catch (const zz::Exception&) {
    }
    sqlite3* db = nullptr;
    sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr);
    try {
        zz::ado::LoadAccessImage(payload, db);
        ReadEveryTable(db);
    } catch (const zz::Exception&) {
    }
    sqlite3_close(db);
    return 0;
}
