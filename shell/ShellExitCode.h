#pragma once
// The shell's exit codes, so that a script running it unattended can tell
// why a run ended.

enum ShellExitCode : int {
    kExitScreenRan = 0,
    kExitFailed = 1,             // the module, the login or the screen failed (told on stderr)
    kExitUsage = 2,              // the command line is unusable
    kExitNeedsPerson = 3,        // off-screen, a message or window needed a person's answer
    kExitServerUnreachable = 4,  // the application server does not answer
};
