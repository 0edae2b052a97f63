// Control CLI of the card simulator:
//   qovix_simctl [-d DIR] COMMAND...
// joins its arguments with blanks, sends them as one command, prints the
// answer and exits 0 on OK, 1 on ERR, 2 when the simulator cannot be reached.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "sim_ctl_conn.h"

int main(int argc, char **argv)
{
    const char *env = getenv("QOVIX_SIM_DIR");
    std::string dir = env ? env : "";
    int opt;
    while ((opt = getopt(argc, argv, "+d:")) != -1) {
        if (opt != 'd') {
            fprintf(stderr, "usage: qovix_simctl [-d DIR] COMMAND...\n");
            return 2;
        }
        dir = optarg;
    }
    if (optind >= argc) {
        fprintf(stderr, "usage: qovix_simctl [-d DIR] COMMAND...\n");
        return 2;
    }
    std::string line;
    for (int i = optind; i < argc; i++)
        line += (i > optind ? " " : "") + std::string(argv[i]);

    cQOVIX_SIM_CTL ctl;
    std::string error, answer;
    if (!ctl.connect(dir, error)) {
        fprintf(stderr, "qovix_simctl: %s\n", error.c_str());
        return 2;
    }
    if (!ctl.send(line, answer)) {
        fprintf(stderr, "qovix_simctl: no answer from the simulator\n");
        return 2;
    }
    printf("%s\n", answer.c_str());
    return answer.rfind("OK", 0) == 0 ? 0 : 1;
}
