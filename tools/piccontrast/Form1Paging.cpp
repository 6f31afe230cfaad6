/*
 * Steps through a folder run and shows each picture beside its output. ShowContrastProgress takes
 * each worker report, moves the progress bar and status, shows the pair, and ends the run on the
 * report numbered TotalFiles. Page turns through Folder with TurnPage and redraws the pair.
 */
#include "imgprc/FileName.h"
#include "imgtools/PreviewPair.h"
#include "imgtools/RunProgress.h"
#include "tools/piccontrast/Form1.h"

#include <QDir>
#include <QFileInfo>

namespace piccontrast {

QString FindNextImage(const imgtools::ImageFolder& folder) {
    const QDir source(folder.SourceFolder);
    // The fallback holds only when the current file is not the last image and the source folder is
    // missing or unreadable. For example, SourceFolder ".../gone/" with current "/elsewhere/b.bmp"
    // gives ".../gone/b.bmp".
    if (folder.CurrentFile != folder.LastImage && !(source.exists() && source.isReadable()))
        return folder.SourceFolder + imgprc::ExtractName(folder.CurrentFile);
    return imgtools::FindNextImage(folder);
}

void TForm1::ShowContrastProgress(const IMG_INFO_OUT& report) {
    // CurrentFile is set first because ShowCurrentPair builds the pair from it.
    Folder.CurrentFile = report.strSrcPath;
    imgtools::ShowRunProgress(*suiProgressBar1, *Label3, Folder, report.nIndex,
                              imgprc::ExtractName(report.strSrcPath), report.strError, tally_);
    ShowCurrentPair();
    if (report.nIndex == Folder.TotalFiles)
        EndRun();
}

void TForm1::EndRun() {
    imgtools::ShowRunEnd(*Label3, Folder.SourceFolder,
                         {QStringLiteral("下的相片对比度调整完成！"), QStringLiteral("对比度调整完成"),
                          QStringLiteral("下的相片均未能调整！"), QStringLiteral("对比度调整失败"),
                          QStringLiteral("已调整 %1 张相片，%2 张未能调整：\n")},
                         tally_);
}

void TForm1::ShowCurrentPair() {
    const QString name = imgprc::ExtractName(Folder.CurrentFile);
    const QString output = OutputPath(name);
    // Nothing is drawn until both the picture and its output exist.
    if (!QFileInfo::exists(output) || !QFileInfo::exists(Folder.CurrentFile))
        return;
    // A BMP pair is loaded whole; other kinds go through ShowPreviewPair.
    if (KindOf(name) == Kind::Bmp) {
        SrcImage->LoadFromFile(Folder.CurrentFile);
        SrcImage->Fit();
        DestImage->LoadFromFile(output);
        DestImage->Fit();
        return;
    }
    imgtools::ShowPreviewPair(*SrcImage, *DestImage, Folder.CurrentFile, output, TypeOf(name));
}

// "第一页" draws the pair before it names the picture; the other three name it first.
void TForm1::Page(imgtools::Page page) {
    imgtools::TurnPage(page, Folder, paging_, FindNextImage);
    const QString caption = QStringLiteral("原图片：") + imgprc::ExtractName(Folder.CurrentFile);
    if (page != imgtools::Page::First)
        Label1->setText(caption);
    ShowCurrentPair();
    if (page == imgtools::Page::First)
        Label1->setText(caption);
}

void TForm1::SpeedButton1Click() {
    Page(imgtools::Page::First);
}

void TForm1::SpeedButton3Click() {
    Page(imgtools::Page::Previous);
}

void TForm1::SpeedButton2Click() {
    Page(imgtools::Page::Next);
}

void TForm1::SpeedButton4Click() {
    Page(imgtools::Page::Last);
}

} // namespace piccontrast
