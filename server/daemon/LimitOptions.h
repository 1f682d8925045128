#pragma once
// The daemon's limits as options: one table of name, meaning, default and
// accepted range, so that the command line, the server configuration, the
// help and the checks cannot disagree. A value on the command line wins over
// the configuration's section [Daemon] (keys such as MaxLoginsPerAddress),
// which wins over the default.

#include "daemon/DaemonOptions.h"

#include <functional>

class QCommandLineParser;

namespace qx {
class IniFile;
}

namespace qx::daemon {

inline constexpr const char* kLimitsSection = "Daemon";

struct LimitOption {
    const char* name;
    const char* iniKey;   // in [Daemon]; none when the configuration keeps it elsewhere
    const char* meaning;  // for --help; the default is added
    const char* unit;
    qint64 defaultValue;
    qint64 min;
    qint64 max;
    std::function<void(DaemonOptions&, qint64)> apply;
};

const QList<LimitOption>& limitOptions();

void addLimitOptions(QCommandLineParser& parser);
// Applies the values given (the defaults otherwise); an error text naming
// the first value that is not a whole number inside its range.
QString applyLimitOptions(const QCommandLineParser& parser, DaemonOptions& options);
// Applies the file's [Daemon] values of the limits the command line left
// out; an error text naming the key and the file.
QString applyConfiguredLimits(const IniFile& file, DaemonOptions& options);

}  // namespace qx::daemon
