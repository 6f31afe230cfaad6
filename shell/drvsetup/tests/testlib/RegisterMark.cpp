// A stand-in for the Sybase driver library in tests: DllRegisterServer appends a line to the
// file "marks" beside the library and returns the number in the file "result" there (0 when
// there is none).

#include <dlfcn.h>
#include <fstream>
#include <string>

namespace {

std::string OwnFolder() {
    Dl_info self{};
    dladdr(reinterpret_cast<void*>(&OwnFolder), &self);
    const std::string path = self.dli_fname;
    return path.substr(0, path.rfind('/') + 1);
}

} // namespace

extern "C" __attribute__((visibility("default"))) int DllRegisterServer() {
    const std::string folder = OwnFolder();
    std::ofstream(folder + "marks", std::ios::app) << "registered\n";
    int result = 0;
    std::ifstream(folder + "result") >> result;
    return result;
}
