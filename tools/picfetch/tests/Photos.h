/*
 * Makes photo bytes with Qt, stores them under names in an SQLite table, and reads back a file's
 * first bytes or a combo box's item texts.
 */
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <vector>

// Photo bytes as a database stores them, made with Qt (an independent writer).
inline QByteArray PhotoBytes(int width, int height, const char* format, QRgb colour = qRgb(200, 40, 40)) {
    // RGB888 filled with one colour; if Qt has no writer for the format, save fails and the
    // returned bytes stay empty.
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

struct PhotoRow {
    QString name;
    QByteArray photo; // null QByteArray: NULL
};

// A table P(name text, photo blob, age integer) in an SQLite file.
inline void MakePhotoDatabase(const QString& path, const std::vector<PhotoRow>& rows) {
    sqlite3* db = nullptr;
    // ASSERT in a void helper only returns from the helper; the calling test goes on.
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(db, "create table P(name text, photo blob, age integer)", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "insert into P values(?, ?, 1)", -1, &insert, nullptr), SQLITE_OK);
    for (const PhotoRow& row : rows) {
        const QByteArray name = row.name.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the temporary name buffer may end
        // before the step runs.
        sqlite3_bind_text(insert, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        // A null array stores NULL, while an empty non-null one would store a zero-length blob.
        if (row.photo.isNull())
            sqlite3_bind_null(insert, 2);
        else
            sqlite3_bind_blob(insert, 2, row.photo.constData(), int(row.photo.size()), SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
        // Reset reuses the one prepared statement for the next row.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

inline QByteArray Signature(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(2);
}

#include <QComboBox>
#include <QStringList>

inline QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}
