/*
 * Shows a folder run's progress and lets the user page through its results. Each worker report
 * makes that picture's output current, updates the bar and status line through the shared run
 * helpers and shows the pair. The report numbered TotalFiles closes the run with its final texts.
 * The paging buttons move Folder's current file and redraw through the same ShowCurrentPair, so
 * paging and progress show pictures the same way.
 */
#include "imgprc/FileName.h"
#include "imgtools/PreviewPair.h"
#include "imgtools/RunProgress.h"
#include "platform/text/Text.h"
#include "tools/picrotate/Form1.h"

#include <QFileInfo>

namespace picrotate {

void TForm1::ShowRotateProgress(const IMG_INFO_OUT& report) {
    Folder.CurrentFile = report.strSrcPath;
    // CurrentFile now names the output, so BatchView makes ShowCurrentPair load the left image
    // from the source folder under the same name.
    BatchView = true;
    imgtools::ShowRunProgress(*suiProgressBar1, *Label3, Folder, report.nIndex,
                              imgprc::ExtractName(report.strDstPath), report.strError, tally_);
    ShowCurrentPair();
    // Reports are numbered from 1, so the report numbered TotalFiles is the last one (e.g. 3 of
    // 3). The worker waits until this call returns.
    if (report.nIndex == Folder.TotalFiles)
        EndRun();
}

void TForm1::EndRun() {
    imgtools::ShowRunEnd(*Label3, Folder.SourceFolder,
                         {QStringLiteral("下的图片旋转完成！"), QStringLiteral("图片旋转完成"),
                          QStringLiteral("下的图片均未能旋转！"), QStringLiteral("图片旋转失败"),
                          QStringLiteral("已旋转 %1 张图片，%2 张未能旋转：\n")},
                         tally_);
}

void TForm1::ShowCurrentPair() {
    const QString name = imgprc::ExtractName(Folder.CurrentFile);
    const QString ext = imgprc::ExtractExt(name).toUpper();
    const imgprc::ImageFormat type = imgprc::ExtToImageFormat(ext);
    // The folder the worker wrote into: trimmed, with its closing "/".
    const QString output = zz::text::FolderOfText(OutDir) + name;
    // Nothing is shown unless the type is known and both files exist, so a picture that failed
    // leaves the previous pair on screen.
    if (type == imgprc::FormatNoMatch || !QFileInfo::exists(output) || !QFileInfo::exists(Folder.CurrentFile))
        return;
    if (ext == QLatin1String("BMP")) {
        // A BMP is loaded whole and fitted, with no shrunken preview.
        if (BatchView)
            SrcImage->LoadFromFile(Folder.SourceFolder + name);
        SrcImage->Fit();
        DestImage->LoadFromFile(output);
        DestImage->Fit();
        return;
    }
    if (ext != QLatin1String("JPG"))
        return;
    // The full picture from the source folder replaces the preview; the height stays.
    if (imgtools::ShowPreviewPair(*SrcImage, *DestImage, Folder.CurrentFile, output, type) && BatchView)
        SrcImage->LoadFromFile(Folder.SourceFolder + name);
}

void TForm1::Page(imgtools::Page page) {
    imgtools::TurnPage(page, Folder, paging_);
    Label1->setText(QStringLiteral("原图片：") + imgprc::ExtractName(Folder.CurrentFile));
    ShowCurrentPair();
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

} // namespace picrotate
