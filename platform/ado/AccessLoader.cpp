/*
 * Makes the database image that the reader program returns the content of a SQLite connection. The
 * image must carry the SQLite header, and its schema must be readable. LoadAccessFile asks the
 * reader for the image and reports a refused image as the reader's failure for that path.
 */
#include "platform/ado/AccessLoader.h"

#include "platform/reader/Reader.h"
#include "platform/reader/Wire.h"
#include "platform/text/Exception.h"

#include <cstring>
#include <sqlite3.h>

namespace zz::ado {

QString NoMemoryForTablesMessage() {
    return QStringLiteral("内存不足，容纳不下它的表");
}

void LoadAccessImage(QByteArrayView image, sqlite3* db) {
    if (!image.startsWith(QByteArrayView("SQLite format 3\0", 16)))
        reader::WireReader::Garbled();
    // SQLITE_DESERIALIZE_FREEONCLOSE needs memory from sqlite3_malloc, so the image is copied into
    // such memory. RESIZEABLE lets the database grow.
    auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(sqlite3_uint64(image.size())));
    if (copy == nullptr)
        throw Exception(NoMemoryForTablesMessage());
    std::memcpy(copy, image.data(), size_t(image.size()));
    // SQLite frees the copy when db closes, or at once when it refuses it.
    const int rc = sqlite3_deserialize(db, "main", copy, image.size(), image.size(),
                                       SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    if (rc != SQLITE_OK ||
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) != SQLITE_OK)
        reader::WireReader::Garbled();
}

void LoadAccessFile(const QString& path, sqlite3* db) {
    const QByteArray image = reader::Read(reader::Kind::Access, path);
    try {
        LoadAccessImage(image, db);
    } catch (const Exception& error) {
        reader::Fail(reader::Kind::Access, path, error.message());
    }
}

} // namespace zz::ado
