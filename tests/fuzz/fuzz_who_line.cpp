// One line of `who -u` output as the login check reads it (at most 499
// characters, zero-terminated). A decision leaves a terminated name of at
// most 199 characters; no decision leaves the name untouched.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_common.h"
#include "qyra_local_login.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz_log_quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    char line[500];
    fuzz_line_make(line, sizeof line, data, size);
    char user[QYRA_USER_NAME_SIZE];
    memset(user, 'U', sizeof user);
    int result = who_line_check(line, user);
    if (result == -1) {
        for (char c : user)
            if (c != 'U')
                abort();
        return 0;
    }
    if (result != 0 && result != 1)
        abort();
    size_t len = strnlen(user, sizeof user);
    if (len == 0 || len == sizeof user)
        abort();
    return 0;
}
