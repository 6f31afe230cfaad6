/*
 * Rewrites an ini text so that one named section holds the given entries. WithSection reads it
 * line by line and writes the new section in place of the first matching header, dropping the old
 * section's lines up to the next header; when no header matched, it appends the section at the
 * end. It copies every other line unchanged, each ending in "\n".
 */
#include "shell/drvsetup/sydaase/OdbcInstIni.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace sydaase {
namespace {

std::string Trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    const auto last = s.find_last_not_of(" \t\r");
    // npos for first means the line is all blanks; otherwise last is found too.
    return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

bool IsSection(const std::string& line, const std::string& name) {
    const std::string t = Trimmed(line);
    // Only a trimmed line of the form "[...]" is a header, so "[x" is not one.
    if (t.size() < 2 || t.front() != '[' || t.back() != ']')
        return false;
    const std::string found = Trimmed(t.substr(1, t.size() - 2));
    // "[ sybase (freetds) ]" matches "Sybase (FreeTDS)": inner blanks are trimmed and letters are
    // compared ignoring case.
    return std::equal(found.begin(), found.end(), name.begin(), name.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

bool IsAnySection(const std::string& line) {
    const std::string t = Trimmed(line);
    return t.size() >= 2 && t.front() == '[' && t.back() == ']';
}

std::string SectionText(const std::string& name, const Entries& entries) {
    std::string text = "[" + name + "]\n";
    for (const auto& [key, value] : entries)
        text += key + "=" + value + "\n";
    return text;
}

} // namespace

std::string WithSection(const std::string& ini, const std::string& name, const Entries& entries) {
    std::istringstream in(ini);
    std::string out, line;
    bool skipping = false, placed = false;
    while (std::getline(in, line)) {
        // The next header ends the old section; that header line itself is then copied.
        if (skipping && IsAnySection(line))
            skipping = false;
        // placed stops a second header of the same name from being replaced; it and its lines are
        // kept.
        if (!skipping && !placed && IsSection(line, name)) {
            // A blank line separates the new section from the line that follows it.
            out += SectionText(name, entries) + "\n";
            // Setting skipping here also drops the old header line itself.
            skipping = placed = true;
        }
        if (!skipping)
            out += line + "\n";
    }
    if (!placed) {
        // "a=1\n" gets one more "\n", so a blank line comes before the appended section; an empty
        // ini gives just the section.
        if (!out.empty() && !out.ends_with("\n\n"))
            out += "\n";
        out += SectionText(name, entries);
    }
    return out;
}

} // namespace sydaase
