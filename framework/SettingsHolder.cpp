/*
 * Converts the settings line buffer to and from text, and registers the settings form in the
 * global settingsHolder.
 */
#include "framework/SettingsHolder.h"

namespace framework {

TSettingsHolder* settingsHolder = nullptr;

// Lines "a" and "b" give "a\r\nb\r\n".
QString TMemoLines::Text() const {
    QString text;
    for (const QString& line : lines_)
        text += line + QStringLiteral("\r\n");
    return text;
}

void TMemoLines::SetText(const QString& text) {
    lines_.clear();
    qsizetype start = 0;
    // "a\r\nb\n" gives "a" and "b"; "a\n\nb" gives "a", "" and "b"; an empty text leaves no lines
    // at all.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        lines_ << text.mid(start, i - start);
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines_ << text.mid(start);
}

TSettingsHolder::TSettingsHolder() {
    setWindowTitle(QStringLiteral("证照工具"));
    settingsHolder = this;
}

TSettingsHolder::~TSettingsHolder() {
    // The global is cleared only while it still points at this form, so a newer form's
    // registration survives.
    if (settingsHolder == this)
        settingsHolder = nullptr;
}

} // namespace framework
