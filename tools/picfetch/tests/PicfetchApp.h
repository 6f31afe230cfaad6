/*
 * Builds the fetch tool's windows over temporary start, drive and output folders, and answers its
 * dialogs through the test fake. Open makes and opens an SQLite table, and FetchInto browses to a
 * save folder and confirms it.
 */
#pragma once

#include "Photos.h"

#include "framework/DirFrm.h"
#include "framework/QueryFrm.h"
#include "platform/fs/Folders.h"
#include "tests/harness/TestMain.h"
#include "tools/picfetch/DM.h"
#include "tools/picfetch/Form1.h"
#include "tools/picfetch/Form2.h"
#include "tools/picfetch/Form5.h"
#include "tools/printsheet/NoFoundPicFrm.h"
#include "tools/printsheet/StatFrm.h"

#include <QTemporaryDir>
#include <memory>

// The fetch tool's forms in their start-up order, in temporary folders.
struct Picfetch {
    // Declared before the forms, so the forms are destroyed before these folders are removed.
    QTemporaryDir start, driveC, out;
    std::unique_ptr<picfetch::TForm2> form2;
    std::unique_ptr<TStatFrm> form6;
    std::unique_ptr<TdirFrm> dir;
    std::unique_ptr<TqueryFrm> query;
    std::unique_ptr<picfetch::TForm1> form1;
    std::unique_ptr<picfetch::TDM> dm;
    std::unique_ptr<picfetch::TForm5> form5;
    std::unique_ptr<TNoFoundPicFrm> form7;

    Picfetch() {
        // The folders are set before any form is built, and the shared globals dirFrm and queryFrm
        // are set as soon as their forms exist.
        zz::fs::SetStartDir(start.path());
        zz::fs::SetProgramDir(zz::test::BinDir());
        zz::fs::SetDriveCDir(driveC.path());
        form2 = std::make_unique<picfetch::TForm2>();
        form6 = std::make_unique<TStatFrm>();
        dir = std::make_unique<TdirFrm>();
        dirFrm = dir.get();
        query = std::make_unique<TqueryFrm>();
        queryFrm = query.get();
        form1 = std::make_unique<picfetch::TForm1>();
        dm = std::make_unique<picfetch::TDM>();
        form5 = std::make_unique<picfetch::TForm5>();
        form7 = std::make_unique<TNoFoundPicFrm>();
    }

    void Open(const std::vector<PhotoRow>& rows) {
        const QString db = start.filePath("people.mdb");
        MakePhotoDatabase(db, rows);
        zz::test::Fake().paths.push_back(db);
        form2->panel->suiButton4Click();
    }

    // "确定", then the save-path dialog: browse to the output folder and confirm.
    void FetchInto(const QString& folder) {
        auto& fake = zz::test::Fake();
        // Handles the dialog that suiButton2Click shows: browse, confirm with form5's button, and
        // return 1 as the dialog's result.
        fake.modals.push_back([this, folder](QDialog&) {
            Browse(folder);
            form5->suiButton3Click();
            return 1;
        });
        form2->suiButton2Click();
    }
    void Browse(const QString& folder) {
        // Pushed to the front, so the folder dialog opened by the next line takes it ahead of
        // handlers queued earlier.
        zz::test::Fake().modals.push_front([folder](QDialog&) {
            dirFrm->SetCurrentFolder(folder);
            dirFrm->suiButton1Click();
            return 1;
        });
        form5->suiButton2Click();
    }
};
