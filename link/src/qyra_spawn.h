// Starting an outside program, for both programs: vfork and exec with an
// argument vector (no shell), so that a large caller is never copied to start
// a small child. The child starts with every signal at its default action and
// unblocked, with the caller's descriptors 0, 1 and 2 (or the pipes and
// /dev/null asked for) and no other descriptor of the caller, in the caller's
// process group.
#pragma once

#include <sys/types.h>

// Where the child's standard error goes.
enum eQYRA_SPAWN_ERR {
    QYRA_SPAWN_ERR_INHERIT, // the caller's standard error
    QYRA_SPAWN_ERR_JOINED,  // the output pipe, with the standard output
    QYRA_SPAWN_ERR_PIPE,    // a pipe of its own
};

// What the caller asks for, and what it gets back.
struct sQYRA_SPAWN {
    bool path_search = false; // argv[0] without a slash is looked up on PATH
    bool stdin_null = false;  // standard input from /dev/null, else the caller's
    bool out_pipe = false;    // standard output into a pipe, else the caller's
    bool out_nonblock = false; // the output pipe's reading end does not block
    eQYRA_SPAWN_ERR err = QYRA_SPAWN_ERR_INHERIT;
    int umask_value = -1;     // the child's file-mode creation mask; -1: the caller's

    pid_t pid = -1;
    int out_fd = -1; // the reading ends of the pipes asked for (close-on-exec)
    int err_fd = -1;
};

// Starts argv[0] with argv as its arguments. Returns 0 with spawn->pid and the
// pipes' reading ends set, or -errno when a pipe or the start failed (the exec
// of a missing or unrunnable program included); nothing is left open or
// running then.
int qyra_spawn_start(char *const argv[], sQYRA_SPAWN *spawn);

// qyra_spawn_wait's answer, without block, for a child still running.
constexpr int QYRA_SPAWN_RUNNING = 1;

// Waits for the child (without block: only looks whether it has ended).
// Returns 0 with its wait status, QYRA_SPAWN_RUNNING, or -errno (-ECHILD when
// it was already reaped elsewhere).
int qyra_spawn_wait(pid_t pid, int *status, bool block = true);

// The daemon's form: argv[0] searched on PATH, file-mode mask 022, standard
// input and error the caller's. With out_fd, the child's standard output is a
// pipe whose reading end is returned there. Returns 0 with the child's pid, or
// -errno.
int qyra_spawn(char *const argv[], pid_t *pid, int *out_fd);
