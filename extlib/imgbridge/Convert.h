#pragma once

#include <string>

// What the two entries do, with paths as the file system takes them.
namespace imgbridge {

bool ConvertPicture(const std::string& source, const std::string& destination, int sourceType,
                    int destinationType, int option);

bool RewritePicture(const std::string& source, const std::string& destination);

} // namespace imgbridge
