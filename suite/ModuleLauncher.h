#pragma once
// Starting another program of the suite: the module library of a program
// code ("KPVI42" → "KPVI42C.so") is looked up in the configured module
// folders and the suite's own folder, checked, and handed to a new shell
// process ("stagehand" next to the suite library) with the login, detached.
// The result codes are the work centre's ExecWork codes.

#include <QString>
#include <QStringList>

namespace qx::suite {

enum ExecResult {
    kExecStarted = 0,
    kExecModuleMissing = -1,     // no module file
    kExecModuleUnloadable = -2,  // a file that is no loadable library
    kExecShellMissing = -3,      // the shell program is missing
    kExecFailed = -7,            // the process could not be started
};

struct LaunchRequest {
    QString programCode;
    QString user;
    QString company;
    QString thirdLogin;
    QString param;   // the start action's parameter
    int action = 0;  // start action; 0 for none
};

// True when the file is a shared library this process could load (an ELF
// shared object for this machine); *reason says why not.
bool isLoadableLibrary(const QString& path, QString* reason = nullptr);

class ModuleLauncher {
public:
    ModuleLauncher(QStringList moduleFolders, QString shellPath);

    // The folder of the suite library; the shell and modules of a build lie there.
    static QString suiteFolder();
    static QString defaultShellPath();

    // The module file of a program, empty when none exists.
    QString findModule(const QString& programCode) const;
    // The shell's arguments for a module file.
    static QStringList shellArguments(const QString& modulePath, const LaunchRequest& request);
    int launch(const LaunchRequest& request) const;

private:
    QStringList m_folders;
    QString m_shellPath;
};

}  // namespace qx::suite
