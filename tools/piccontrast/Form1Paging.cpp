#include "extlib/imgbridge/Binding.h"
#include "imgprc/FileName.h"
#include "imgtools/PreviewPair.h"
#include "platform/text/Exception.h"
#include "platform/ui/Prompter.h"
#include "tools/piccontrast/Form1.h"

#include <QDir>
#include <QFileInfo>

namespace piccontrast {

QString FindNextImage(const imgtools::ImageFolder& folder) {
    const QDir source(folder.SourceFolder);
    if (folder.CurrentFile != folder.LastImage && !(source.exists() && source.isReadable()))
        return folder.SourceFolder + imgprc::ExtractName(folder.CurrentFile);
    return imgtools::FindNextImage(folder);
}

void TForm1::ShowContrastProgress(const IMG_INFO_OUT& report) {
    Folder.CurrentFile = report.strSrcPath;
    suiProgressBar1->setValue(imgtools::ProgressPosition(
        report.nIndex, Folder.TotalFiles, suiProgressBar1->minimum(), suiProgressBar1->maximum()));
    Label3->setText(QStringLiteral("正在处理") + Folder.CurrentFile);
    if (!report.strError.isEmpty())
        failures_ << QStringLiteral("%1：%2").arg(imgprc::ExtractName(report.strSrcPath), report.strError);
    ShowCurrentPair();
    if (report.nIndex != Folder.TotalFiles)
        return;
    Label3->setText(Folder.SourceFolder + QStringLiteral("下的相片对比度调整完成！"));
    QString text = QStringLiteral("对比度调整完成");
    if (!failures_.isEmpty())
        text += QStringLiteral("\n\n有 %1 张相片未能调整：\n").arg(failures_.size()) + failures_.join(u'\n');
    zz::ui::MessageBox(text, QStringLiteral("提示"));
}

void TForm1::ShowCurrentPair() {
    const QString name = imgprc::ExtractName(Folder.CurrentFile);
    const QString output = OutputPath(name);
    if (!QFileInfo::exists(output) || !QFileInfo::exists(Folder.CurrentFile))
        return;
    if (KindOf(name) == Kind::Bmp) {
        SrcImage->LoadFromFile(Folder.CurrentFile);
        SrcImage->Fit();
        DestImage->LoadFromFile(output);
        DestImage->Fit();
        return;
    }
    std::optional<imgtools::PreviewPair> pair;
    try {
        pair = imgtools::MakePreviewPair(imgbridge::Binding({imgbridge::Entry::ImgToImg}), Folder.CurrentFile,
                                         output, TypeOf(name));
    } catch (const zz::Exception&) {
        // Only a preview: the run itself names what failed.
    }
    if (!pair)
        return;
    SrcImage->SetPicture(pair->picture);
    SrcImage->Fit();
    DestImage->SetPicture(pair->result);
    DestImage->Fit();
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
