/*
 * Builds the four paging buttons of a tool window and applies one press to an ImageFolder. Each
 * press moves CurrentFile and enables or disables only "前一页" and "后一页". FindPrevImage and the
 * findNext hook work out each step from a fresh listing of the folder.
 */
#include "imgtools/Paging.h"

#include <QStyle>

namespace imgtools {
namespace {

QToolButton* PagingButton(QWidget* parent, QStyle::StandardPixmap icon, const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    // The buttons stay disabled until a run calls SetEnabled(true).
    button->setEnabled(false);
    return button;
}

} // namespace

PagingButtons PagingButtons::Make(QWidget* parent) {
    // The buttons are in the order of the struct's fields (first, previous, next, last), which
    // this aggregate initialisation relies on.
    return {PagingButton(parent, QStyle::SP_MediaSkipBackward, QStringLiteral("第一页")),
            PagingButton(parent, QStyle::SP_MediaSeekBackward, QStringLiteral("前一页")),
            PagingButton(parent, QStyle::SP_MediaSeekForward, QStringLiteral("后一页")),
            PagingButton(parent, QStyle::SP_MediaSkipForward, QStringLiteral("最后页"))};
}

void PagingButtons::SetEnabled(bool enabled) const {
    for (QToolButton* button : {first, previous, next, last})
        button->setEnabled(enabled);
}

void TurnPage(Page page, ImageFolder& folder, const PagingButtons& buttons, FindImage findNext) {
    switch (page) {
    case Page::First:
        folder.CurrentFile = folder.FirstImage;
        buttons.previous->setEnabled(false);
        buttons.next->setEnabled(true);
        break;
    case Page::Last:
        folder.CurrentFile = folder.LastImage;
        buttons.next->setEnabled(false);
        buttons.previous->setEnabled(true);
        break;
    case Page::Previous:
        buttons.next->setEnabled(true);
        // Stepping onto the first picture leaves "前一页" enabled; only a further press there
        // disables it. Only Next takes the tool's variant; Previous always uses FindPrevImage.
        if (folder.CurrentFile != folder.FirstImage)
            folder.CurrentFile = FindPrevImage(folder);
        else
            buttons.previous->setEnabled(false);
        break;
    case Page::Next:
        buttons.previous->setEnabled(true);
        // At the last picture findNext is not called, so a variant never has to handle that case.
        if (folder.CurrentFile != folder.LastImage)
            folder.CurrentFile = findNext(folder);
        else
            buttons.next->setEnabled(false);
        break;
    }
}

} // namespace imgtools
