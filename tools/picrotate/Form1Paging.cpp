#include "extlib/imgbridge/Binding.h"
#include "imgprc/FileName.h"
#include "imgtools/PreviewPair.h"
#include "platform/text/Exception.h"
#include "platform/ui/Prompter.h"
#include "tools/picrotate/Form1.h"

#include <QFileInfo>

namespace picrotate {

void TForm1::ShowRotateProgress(const IMG_INFO_OUT& report) {
    Folder.CurrentFile = report.strSrcPath;
    BatchView = true;
    suiProgressBar1->setValue(imgtools::ProgressPosition(
        report.nIndex, Folder.TotalFiles, suiProgressBar1->minimum(), suiProgressBar1->maximum()));
    Label3->setText(QStringLiteral("正在处理") + Folder.CurrentFile);
    if (!report.strError.isEmpty())
        failures_ << QStringLiteral("%1：%2").arg(imgprc::ExtractName(report.strDstPath), report.strError);
    ShowCurrentPair();
    if (report.nIndex != Folder.TotalFiles)
        return;
    Label3->setText(Folder.SourceFolder + QStringLiteral("下的图片旋转完成！"));
    QString text = QStringLiteral("图片旋转完成");
    if (!failures_.isEmpty())
        text += QStringLiteral("\n\n有 %1 张图片未能旋转：\n").arg(failures_.size()) + failures_.join(u'\n');
    zz::ui::MessageBox(text, QStringLiteral("提示"));
}

void TForm1::ShowCurrentPair() {
    const QString name = imgprc::ExtractName(Folder.CurrentFile);
    const QString ext = imgprc::ExtractExt(name).toUpper();
    const imgprc::ImageFormat type = imgprc::ExtToImageFormat(ext);
    const QString output = OutDir + name;
    if (type == imgprc::FormatNoMatch || !QFileInfo::exists(output) || !QFileInfo::exists(Folder.CurrentFile))
        return;
    if (ext == QLatin1String("BMP")) {
        if (BatchView)
            SrcImage->LoadFromFile(Folder.SourceFolder + name);
        SrcImage->Fit();
        DestImage->LoadFromFile(output);
        DestImage->Fit();
        return;
    }
    if (ext != QLatin1String("JPG"))
        return;
    std::optional<imgtools::PreviewPair> pair;
    try {
        pair = imgtools::MakePreviewPair(imgbridge::Binding({imgbridge::Entry::ImgToImg}), Folder.CurrentFile,
                                         output, type);
    } catch (const zz::Exception&) {
        // Only a preview: the run itself names what failed.
    }
    if (!pair)
        return;
    SrcImage->SetPicture(pair->picture);
    SrcImage->Fit();
    // The full picture from the source folder replaces the preview; the height stays.
    if (BatchView)
        SrcImage->LoadFromFile(Folder.SourceFolder + name);
    DestImage->SetPicture(pair->result);
    DestImage->Fit();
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
