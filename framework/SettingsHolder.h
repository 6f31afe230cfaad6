#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

namespace framework {

// The line buffer of a settings file, with the platform's text-list rules: setting the text
// splits it at CR LF, CR or LF (a final line break adds no empty line); the text is every
// line followed by CR LF.
class TMemoLines {
public:
    void Clear() { lines_.clear(); }
    void Add(const QString& line) { lines_ << line; }
    int Count() const { return int(lines_.size()); }
    // Line index (0-based); "" past the end.
    QString Line(int index) const { return index >= 0 && index < lines_.size() ? lines_[index] : QString(); }
    QString Text() const;
    void SetText(const QString& text);

private:
    QStringList lines_{QString()}; // the memo starts with one empty line
};

// Each database tool's hidden form "证照工具" whose memo is the settings file's line buffer.
// The data module reaches it through settingsHolder.
class TSettingsHolder : public QWidget {
public:
    TSettingsHolder();
    ~TSettingsHolder() override;
    TMemoLines inimemo;
};

extern TSettingsHolder* settingsHolder;

} // namespace framework
