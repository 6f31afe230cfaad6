#pragma once

#include "platform/excel/Biff.h"

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

// How the reader program hands a workbook's sheets to a tool: each distinct text once, then
// the sheets with their cells referring to the texts, so the answer stays in proportion to the
// file however often a shared string is used.
namespace zz::excel {

QByteArray EncodeSheets(const std::vector<Sheet>& sheets);

// Raises zz::Exception unless bytes hold sheets as EncodeSheets writes them: cells inside
// their sheet's used range (at most kMaxRows by kMaxColumns), in order of place, none empty.
std::vector<Sheet> DecodeSheets(QByteArrayView bytes);

} // namespace zz::excel
