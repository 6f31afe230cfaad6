#pragma once

#include <string>
#include <utility>
#include <vector>

// Editing an odbcinst.ini text: the Sybase driver's registration keeps every other section of
// the user's file as it was.
namespace sydaase {

using Entries = std::vector<std::pair<std::string, std::string>>;

// ini with section name holding exactly entries: the section is replaced where it stands when
// present (section names compared ignoring case), appended otherwise.
std::string WithSection(const std::string& ini, const std::string& name, const Entries& entries);

} // namespace sydaase
