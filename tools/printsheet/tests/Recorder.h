/*
 * Test double for the composer interface that turns each drawing, setup and save call into one
 * line of text in call order. Tests compare those lines to check what reached a sheet, and set
 * failing to make chosen calls report failure.
 */
#pragma once

#include "tools/printsheet/Composer.h"

#include <QRegularExpression>
#include <QStringList>

namespace printsheet::test {

// Records every call of the composer, in order, as text; a call whose text starts with
// failing is refused.
struct Recorder : Composition {
    QStringList calls;
    QString failing;

    bool Log(const QString& call) {
        calls << call;
        // Every call is logged, including a refused one. An empty failing refuses nothing. With
        // failing "text [b]", only a caption whose text is exactly b is refused, because a caption
        // "bc" logs as "text [bc]".
        return failing.isEmpty() || !call.startsWith(failing);
    }
    bool CreatePic(int w, int h) override { return Log(QStringLiteral("sheet %1x%2").arg(w).arg(h)); }
    bool SetResolution(int dpi) override { return Log(QStringLiteral("dpi %1").arg(dpi)); }
    bool Piccompose(const QString& photo, int l, int t, int r, int b) override {
        // Only the part after the last '/' is logged, so the log does not depend on the temporary
        // folder's path.
        return Log(
            QStringLiteral("photo %1 %2,%3,%4,%5").arg(photo.section(u'/', -1)).arg(l).arg(t).arg(r).arg(b));
    }
    bool DrawTextInPic(const QString& text, int l, int t, int r, int b) override {
        return Log(QStringLiteral("text [%1] %2,%3,%4,%5").arg(text).arg(l).arg(t).arg(r).arg(b));
    }
    bool DrawLine(int x1, int x2, int y1, int y2, int colour) override {
        return Log(QStringLiteral("line %1,%2,%3,%4 %5").arg(x1).arg(x2).arg(y1).arg(y2).arg(colour));
    }
    bool Save(const QString& path, int format, int quality) override {
        return Log(QStringLiteral("save %1 %2 %3").arg(path).arg(format).arg(quality));
    }
    QStringList Starting(const QString& prefix) const {
        // The prefix becomes part of a regular expression anchored at the start, so it is matched
        // as a pattern.
        return calls.filter(QRegularExpression("^" + prefix));
    }
};

} // namespace printsheet::test
