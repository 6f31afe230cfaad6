#pragma once

#include "platform/ui/FakePrompter.h"

#include <QString>

#ifndef ZZ_SOURCE_DIR
#define ZZ_SOURCE_DIR ""
#endif
#ifndef ZZ_BIN_DIR
#define ZZ_BIN_DIR ""
#endif
#ifndef ZZ_TEST_DATA_DIR
#define ZZ_TEST_DATA_DIR ""
#endif

// What the shared test main provides to every test binary.
namespace zz::test {

// The scripted prompter installed for every test; reset before each test.
ui::FakePrompter& Fake();

// The source tree, the build's bin folder (programs, libraries, delivered files) and the
// current test folder's data folder, as the build passed them.
inline QString SourceDir() {
    return QStringLiteral(ZZ_SOURCE_DIR);
}
inline QString BinDir() {
    return QStringLiteral(ZZ_BIN_DIR);
}
inline QString DataDir() {
    return QStringLiteral(ZZ_TEST_DATA_DIR);
}

} // namespace zz::test
