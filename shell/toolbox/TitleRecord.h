#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>

// The texts of the launcher's window and about box, as the title file holds them once
// deciphered: fixed fields of GB18030 text, each ending at its first zero byte or at the end
// of the field, whichever comes first.
namespace toolbox {

struct TitleRecord {
    char MainCaption[100];
    char AboutTitle[100];
    char AboutText[100];
    char LinkCaption[50];
    char LinkUrl[50];
};
static_assert(sizeof(TitleRecord) == 400, "the title file holds exactly one record");

QString FieldBytesToText(const QByteArray& bytes);

// The text of a field: its bytes up to the first zero byte, all of them when there is none.
template <std::size_t N> QString FieldText(const char (&field)[N]) {
    std::size_t length = 0;
    while (length < N && field[length] != '\0')
        ++length;
    return FieldBytesToText(QByteArray(field, static_cast<qsizetype>(length)));
}

// Fills a field with text (GB18030) and zero bytes after it; a text of exactly the field's
// length gets no closing zero. Returns false, leaving the field as it was, when it is longer.
bool SetFieldText(char* field, std::size_t size, const QString& text);
template <std::size_t N> bool SetFieldText(char (&field)[N], const QString& text) {
    return SetFieldText(field, N, text);
}

} // namespace toolbox
