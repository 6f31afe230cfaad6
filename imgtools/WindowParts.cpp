/*
 * Builds the widgets the rotation and contrast windows are made of. Each Make function creates its
 * controls under the given parent, or under the box or group it creates itself, and lays them out.
 * It returns them as raw pointers in a plain struct, so Qt's parent ownership deletes them and the
 * structs own nothing. MakeRunRow's button row is the one layout created without a parent, and a
 * caller has to place it in a layout.
 */
#include "imgtools/WindowParts.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace imgtools {

StatusLine MakeStatusLine(QWidget* parent, const QString& text) {
    StatusLine status;
    status.box = new QScrollArea(parent);
    status.box->setFrameShape(QFrame::NoFrame);
    // Because the widget is resizable, the label follows the box's width, so its word wrap fits
    // the visible area.
    status.box->setWidgetResizable(true);
    // The text wraps to the box's width, so it only ever scrolls down.
    status.box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The label is created without a parent; setWidget below makes it the scroll area's.
    status.label = new QLabel(text);
    status.label->setWordWrap(true);
    status.label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    status.box->setWidget(status.label);
    // Two line spacings of the label's font keep at least two wrapped lines in view.
    status.box->setMinimumHeight(2 * status.label->fontMetrics().lineSpacing());
    return status;
}

ImagesPane MakeImagesPane(QWidget* parent, const ImagesPaneDesign& design) {
    ImagesPane pane;
    pane.box = new QWidget(parent);
    pane.pictureCaption = new QLabel(QStringLiteral("原图片"), pane.box);
    pane.resultCaption = new QLabel(design.resultCaption, pane.box);
    // The picture's slot is 210 wide, the width MakePreviewPair shrinks pictures to; only the
    // result's width comes from the design.
    QWidget* left = ImageSlot(pane.box, 210, 280, pane.picture, pane.picturePanel);
    QWidget* right = ImageSlot(pane.box, design.resultWidth, 280, pane.result, pane.resultPanel);
    pane.paging = PagingButtons::Make(pane.box);
    const StatusLine status = MakeStatusLine(pane.box, design.status);
    pane.status = status.label;
    // The least width is set on the scrolling box, not on the label, because the box is what the
    // layout sizes.
    status.box->setMinimumWidth(design.statusWidth);
    pane.note = new QLabel(design.note, pane.box);
    pane.note->setStyleSheet(QStringLiteral("color: red"));

    // The grid and the paging row have no parent; they become pane.box's when they are added to
    // its layout.
    auto* images = new QGridLayout;
    images->addWidget(pane.pictureCaption, 0, 0);
    images->addWidget(pane.resultCaption, 0, 1);
    images->addWidget(left, 1, 0);
    images->addWidget(right, 1, 1);
    auto* pages = new QHBoxLayout;
    pages->addStretch();
    for (QToolButton* button : {pane.paging.first, pane.paging.previous, pane.paging.next, pane.paging.last})
        pages->addWidget(button);
    pages->addStretch();
    auto* layout = new QVBoxLayout(pane.box);
    layout->addLayout(images);
    layout->addLayout(pages);
    // Stretch 1 gives the status box all the height left over, so it grows with the window before
    // it scrolls.
    layout->addWidget(status.box, 1);
    layout->addWidget(pane.note);
    return pane;
}

PathGroup MakePathGroup(QWidget* parent, const QString& sourceLabel, const QString& outputLabel,
                        const QString& editText) {
    PathGroup paths;
    paths.group = new QGroupBox(QStringLiteral("路径选择"), parent);
    // Both edits start with the same text.
    paths.source = new QLineEdit(editText, paths.group);
    paths.output = new QLineEdit(editText, paths.group);
    paths.browseSource = new QPushButton(QStringLiteral("浏览"), paths.group);
    paths.browseOutput = new QPushButton(QStringLiteral("浏览"), paths.group);
    // Each row of the grid holds a label, its edit and its browse button, in that order.
    auto* grid = new QGridLayout(paths.group);
    grid->addWidget(new QLabel(sourceLabel, paths.group), 0, 0);
    grid->addWidget(paths.source, 0, 1);
    grid->addWidget(paths.browseSource, 0, 2);
    grid->addWidget(new QLabel(outputLabel, paths.group), 1, 0);
    grid->addWidget(paths.output, 1, 1);
    grid->addWidget(paths.browseOutput, 1, 2);
    return paths;
}

ModeGroup MakeModeGroup(QWidget* parent) {
    ModeGroup modes;
    modes.group = new QGroupBox(QStringLiteral("处理类型"), parent);
    modes.single = new QRadioButton(QStringLiteral("单张"), modes.group);
    modes.batch = new QRadioButton(QStringLiteral("多张"), modes.group);
    // The two buttons share one group box, so Qt keeps them exclusive, and the window starts in
    // single mode.
    modes.single->setChecked(true);
    auto* row = new QHBoxLayout(modes.group);
    row->addWidget(modes.single);
    row->addWidget(modes.batch);
    return modes;
}

RunRow MakeRunRow(QWidget* parent, const QString& startCaption) {
    RunRow run;
    run.progress = new QProgressBar(parent);
    // The 0 to 100 range is the one ProgressPosition scales each report onto.
    run.progress->setRange(0, 100);
    run.progress->setValue(0);
    run.start = new QPushButton(startCaption, parent);
    run.exit = new QPushButton(QStringLiteral("退出"), parent);
    // This row has no parent, so it belongs to no widget until a caller adds it to a layout.
    run.buttons = new QHBoxLayout;
    // The leading stretch pushes both buttons to the right edge.
    run.buttons->addStretch();
    run.buttons->addWidget(run.start);
    run.buttons->addWidget(run.exit);
    return run;
}

} // namespace imgtools
