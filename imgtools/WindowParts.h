#pragma once

#include "imgtools/Paging.h"
#include "imgtools/PictureBox.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>

// The parts the image tool windows are built of. Each maker creates its controls in the order
// the windows lay them out (their tab order) and hands them back, so a window keeps them under
// its own control names.
namespace imgtools {

// A status line that wraps, in a box that scrolls when its text needs more lines than the
// window has room for: the start of the text, where a run's counts stand, is always in view, and
// the rest (the files named after them) a scroll away. The box takes the room its layout gives
// it, at least two lines.
struct StatusLine {
    QScrollArea* box;
    QLabel* label;
};
StatusLine MakeStatusLine(QWidget* parent, const QString& text);

// How the picture pane of the rotation and contrast windows differs between them.
struct ImagesPaneDesign {
    QString resultCaption; // above the result
    int resultWidth;       // of the result's image control; the picture's is 210
    QString status;        // the status line's first text
    int statusWidth;       // the status line's least width
    QString note;          // the red note under it
};

// The picture pane: the picture ("原图片") and its result side by side in image controls 280
// high under their blank panels, the paging buttons centred under them, the status line
// (MakeStatusLine, in the room left) and the note.
struct ImagesPane {
    QWidget* box;
    QLabel* pictureCaption;
    QLabel* resultCaption;
    PictureBox* picture;
    PictureBox* result;
    QFrame* picturePanel;
    QFrame* resultPanel;
    PagingButtons paging;
    QLabel* status;
    QLabel* note;
};
ImagesPane MakeImagesPane(QWidget* parent, const ImagesPaneDesign& design);

// The "路径选择" group: a source and an output folder, each an edit (holding editText) with a
// "浏览" button after its label.
struct PathGroup {
    QGroupBox* group;
    QLineEdit* source;
    QLineEdit* output;
    QPushButton* browseSource;
    QPushButton* browseOutput;
};
PathGroup MakePathGroup(QWidget* parent, const QString& sourceLabel, const QString& outputLabel,
                        const QString& editText);

// The "处理类型" group: "单张" (checked) or "多张".
struct ModeGroup {
    QGroupBox* group;
    QRadioButton* single;
    QRadioButton* batch;
};
ModeGroup MakeModeGroup(QWidget* parent);

// The progress bar (0 to 100, at 0) and the row of the start button and "退出" at the right.
struct RunRow {
    QProgressBar* progress;
    QPushButton* start;
    QPushButton* exit;
    QHBoxLayout* buttons;
};
RunRow MakeRunRow(QWidget* parent, const QString& startCaption);

} // namespace imgtools
