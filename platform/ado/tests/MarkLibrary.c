// A library that leaves a mark when anything loads it: a line in the file that ZZ_MARK_FILE
// names. The tests hand its path to everything that could load a library and check that no
// mark appears.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

__attribute__((constructor)) static void LeaveMark(void) {
    const char* path = getenv("ZZ_MARK_FILE");
    if (path == NULL)
        return;
    const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const char line[] = "loaded\n";
    const ssize_t written = write(fd, line, sizeof line - 1);
    (void)written;
    close(fd);
}
