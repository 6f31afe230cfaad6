#pragma once

#include <QString>

// The folders of an image tool's run, taken when the run starts from the edits the user sees
// and checked before anything is written.
namespace imgtools {

// The folder an edit names, as a run uses it: trimmed, with its closing "/"; "" when blank.
QString FolderOfEdit(const QString& text);

// Why a run cannot read source or write into output, naming the folder; "" when it can. output
// "" is not checked (a run that only reads).
QString RefuseFolders(const QString& source, const QString& output);

// Whether two folders are one, however they are spelt (a link, "..", a closing "/").
bool SameFolder(const QString& a, const QString& b);

// When output is the source folder, asks (caption, default "否") whether the results may
// replace the original photos. True when the folders differ or the user said "是".
bool ConfirmOverwrite(const QString& source, const QString& output, const QString& caption);

} // namespace imgtools
