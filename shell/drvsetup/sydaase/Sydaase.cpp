// The Sybase driver library that the installer copies into the system folder and registers:
// DllRegisterServer registers FreeTDS's ODBC driver, through which the suite's data links
// reach Sybase servers, for the current user (the user's odbcinst.ini). The driver's
// description comes from the resource library "sydaaser.dll" beside this one.

#include "platform/fs/ReplaceFile.h"
#include "shell/drvsetup/sydaase/OdbcInstIni.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kOk = 0;
constexpr int kFail = static_cast<int>(0x80004005u); // E_FAIL

const char* const kSection = "Sybase (FreeTDS)";

fs::path FreeTdsDriver() {
    const fs::path candidates[] = {
        fs::path("/usr/lib") / ZZ_MULTIARCH / "odbc/libtdsodbc.so",
        "/usr/lib/odbc/libtdsodbc.so",
        "/usr/local/lib/libtdsodbc.so",
    };
    for (const fs::path& candidate : candidates)
        if (fs::is_regular_file(candidate))
            return candidate;
    return {};
}

fs::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return home;
    if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr)
        return user->pw_dir;
    return {};
}

// The description held by "sydaaser.dll" in this library's own folder, or "".
std::string Description() {
    Dl_info self{};
    if (dladdr(reinterpret_cast<void*>(&Description), &self) == 0 || self.dli_fname == nullptr)
        return {};
    const fs::path resources = fs::absolute(self.dli_fname).parent_path() / "sydaaser.dll";
    void* library = dlopen(resources.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return {};
    std::string text;
    if (auto text_of = reinterpret_cast<const char* (*)()>(dlsym(library, "SydaaseDescription")))
        text = text_of();
    dlclose(library);
    return text;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int DllRegisterServer() {
    try {
        const fs::path driver = FreeTdsDriver();
        const fs::path home = HomeFolder();
        const std::string description = Description();
        if (driver.empty() || home.empty() || description.empty())
            return kFail;
        const fs::path ini = home / ".odbcinst.ini";
        std::ostringstream old;
        if (std::ifstream in(ini, std::ios::binary); in)
            old << in.rdbuf();
        const std::string text = sydaase::WithSection(
            old.str(), kSection,
            {{"Description", description}, {"Driver", driver.string()}, {"UsageCount", "1"}});
        return zz::fs::ReplaceFileWith(ini.string(), text.data(), text.size()) ? kOk : kFail;
    } catch (...) {
        return kFail;
    }
}
