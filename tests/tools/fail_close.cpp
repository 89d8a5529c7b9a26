// Loaded into a tool under test (LD_PRELOAD): closing a stream whose file name
// ends in $MORVA_FAIL_CLOSE closes it and then reports a failure, as a failing
// disk or network file system would.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int fclose(std::FILE* stream) {
    using Close = int (*)(std::FILE*);
    static const Close real_fclose = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "fclose"));
    const char* suffix = std::getenv("MORVA_FAIL_CLOSE");
    bool fail = false;
    if (suffix != nullptr && *suffix != '\0') {
        char link[64];
        char name[4096];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fileno(stream));
        const ssize_t length = readlink(link, name, sizeof name);
        fail = length > 0 && std::string_view(name, length).ends_with(suffix);
    }
    const int result = real_fclose(stream);
    if (fail) {
        errno = EIO;
        return EOF;
    }
    return result;
}
