#pragma once

#include "framework/DirFrm.h"
#include "framework/QueryFrm.h"
#include "framework/tests/Fixture.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Query.h"
#include "platform/fs/Folders.h"
#include "tests/harness/Files.h"
#include "tests/harness/TestMain.h"
#include "tools/picload/DM.h"
#include "tools/picload/Form1.h"
#include "tools/picload/Form5.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <memory>

// A photo file made with Qt (an independent writer): a plain colour picture of the size given,
// saved in format ("JPG", "BMP").
inline void WritePhoto(const QString& path, int width, int height, const char* format,
                       QRgb colour = qRgb(200, 40, 40)) {
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(colour);
    ASSERT_TRUE(image.save(path, format)) << path.toStdString();
}

// The import tool's forms in their start-up order, with the start folder, "drive C" and a
// photo folder in temporary folders.
struct Picload {
    QTemporaryDir start, driveC, photos;
    std::unique_ptr<picload::TForm5> form5;
    std::unique_ptr<picload::TForm1> form1;
    std::unique_ptr<picload::TDM> dm;
    std::unique_ptr<TdirFrm> dir;
    std::unique_ptr<TqueryFrm> query;

    Picload() {
        zz::fs::SetStartDir(start.path());
        zz::fs::SetProgramDir(zz::test::BinDir());
        zz::fs::SetDriveCDir(driveC.path());
        form5 = std::make_unique<picload::TForm5>();
        form1 = std::make_unique<picload::TForm1>();
        dm = std::make_unique<picload::TDM>();
        dir = std::make_unique<TdirFrm>();
        dirFrm = dir.get();
        query = std::make_unique<TqueryFrm>();
        queryFrm = query.get();
    }

    QString Photo(const QString& name) const { return photos.filePath(name); }

    // "打开数据文件" on file.
    void Open(const QString& file) {
        zz::test::Fake().paths.push_back(file);
        form5->panel->suiButton4Click();
    }
    // A pick in the table list.
    void PickTable(const QString& table) {
        form5->panel->cbTableName->setCurrentIndex(form5->panel->cbTableName->findText(table));
        form5->panel->cbTableNameChange();
    }
    // "选择像片路径", choosing folder in the folder dialog.
    void ChooseFolder(const QString& folder) {
        zz::test::Fake().modals.push_back([folder](QDialog&) {
            dirFrm->SetCurrentFolder(folder);
            dirFrm->suiButton1Click();
            return 1;
        });
        form5->suiButton1Click();
    }
    // The photo folder, the key and target columns, "确定" (the question answered "确定").
    void Import(const QString& key, const QString& target, const QString& kind = "jpg") {
        ChooseFolder(photos.path());
        form5->cbPicKind->setEditText(kind);
        form5->cbID->setEditText(key);
        form5->cbPic->setEditText(target);
        form5->suiButton2Click();
    }
};

// The rows of table in file as a fresh connection of the data layer reads them: key -> value.
inline std::map<QString, QVariant> ReadBack(const QString& connectionString, const QString& table,
                                            const QString& key, const QString& value) {
    zz::ado::TADOConnection connection;
    connection.SetConnectionString(connectionString);
    zz::ado::TADOQuery query;
    query.SetConnection(&connection);
    query.SQL().Add("select * from " + table);
    query.Open();
    std::map<QString, QVariant> rows;
    for (query.First(); !query.Eof(); query.Next())
        rows[query.FieldByName(key).AsString().trimmed()] = query.FieldByName(value).Value();
    return rows;
}

// The size of the picture that value's bytes decode to (as BMP only: what the column must hold).
inline QSize BitmapSize(const QVariant& value) {
    const QByteArray bytes = value.toByteArray();
    if (!bytes.startsWith("BM"))
        return {};
    return QImage::fromData(bytes, "BMP").size();
}
