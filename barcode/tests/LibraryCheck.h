#pragma once

#include <QProcess>
#include <QStringList>

// What a barcode library shows a program that loads it: the symbols it exports and the shared
// libraries it needs. Both libraries promise the one export Make and only the C++ run time.
namespace barcode::test {

inline QString OutputOf(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(-1);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

inline QStringList ExportedSymbols(const QString& library) {
    return OutputOf("nm", {"-D", "--defined-only", "--format=just-symbols", library})
        .split('\n', Qt::SkipEmptyParts);
}

#ifdef ZZ_SANITIZED
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif

// The libraries the library needs beyond the C++ run time: libstdc++, libgcc_s and the C library
// with its loader (which serves thread-local storage), and in a sanitized build the sanitizers'
// run times, which gcc's -fsanitize links into every shared object.
inline QStringList UnexpectedDependencies(const QString& library) {
    QStringList unexpected;
    for (const QString& line : OutputOf("readelf", {"-d", library}).split('\n')) {
        if (!line.contains("(NEEDED)"))
            continue;
        const QString needed = line.section('[', 1).section(']', 0, 0);
        bool allowed = false;
        for (const char* runTime : {"libstdc++.so", "libgcc_s.so", "libc.so", "libm.so", "ld-linux"})
            allowed = allowed || needed.startsWith(runTime);
        allowed =
            allowed || (kSanitized && (needed.startsWith("libasan.so") || needed.startsWith("libubsan.so")));
        if (!allowed)
            unexpected << needed;
    }
    return unexpected;
}

} // namespace barcode::test
