#pragma once

#include <QByteArray>
#include <QString>

// Text whose encoding nobody recorded: columns of Firebird's CHARACTER SET NONE, text in binary
// fields. Old programs on Chinese systems stored GBK there, newer ones UTF-8, and the same
// bytes are often valid in both (GBK 图片 is valid UTF-8 for "ͼƬ", UTF-8 "Müller" is valid GBK
// for "M脊ller"), so validity alone does not decide. The rule:
//  - bytes that are not valid UTF-8 are GB18030 (a superset of GBK and GB2312), and bytes that
//    are not valid GB18030 are UTF-8;
//  - bytes valid in both are read the way whose text is more plausible. Each character beyond
//    ASCII counts one point for or against its reading:
//      UTF-8: a CJK ideograph, CJK punctuation or a full-width form counts for; a Latin,
//      Greek or Cyrillic letter of the common blocks counts for when a neighbour is a letter
//      of the same script (ü in Müller), against when it stands alone among other scripts
//      (ģ, the Ƭ of ͼƬ); every other character (Armenian, IPA, old Cyrillic ѧ, ...) against.
//      GB18030: a character of GB2312 (its common hanzi and symbols) counts for, unless a
//      hanzi touches an ASCII letter (the 脊 of M脊ller); a GBK or GB18030 extension character
//      counts against.
//    The higher total wins; a tie reads as GB18030, which the old programs wrote.
// The suite's own files never go through this rule: they are GB18030 (TextFile.h).
namespace zz::text {

QString DecodeUnknownText(const QByteArray& bytes);

} // namespace zz::text
