#pragma once

#include "imgtools/PictureFolder.h"

#include <QToolButton>

// The four paging buttons of the rotation and contrast windows, which step through the source
// folder after a folder run.
namespace imgtools {

struct PagingButtons {
    QToolButton* first;    // "第一页"
    QToolButton* previous; // "前一页"
    QToolButton* next;     // "后一页"
    QToolButton* last;     // "最后页"

    // The four buttons, disabled, with their hints; a run enables them.
    static PagingButtons Make(QWidget* parent);
    void SetEnabled(bool enabled) const;
};

enum class Page { First, Previous, Next, Last };

// How "后一页" finds the picture after the current one; a tool may bring its own variant.
using FindImage = QString (*)(const ImageFolder& folder);

// Presses one paging button: moves folder.CurrentFile and enables or disables "前一页" and
// "后一页" as pressing it does. "第一页" disables "前一页", "最后页" disables "后一页";
// "前一页" pressed at the first picture disables itself, "后一页" at the last likewise; each
// enables the opposite step. "第一页" and "最后页" are never disabled by paging.
void TurnPage(Page page, ImageFolder& folder, const PagingButtons& buttons,
              FindImage findNext = FindNextImage);

} // namespace imgtools
