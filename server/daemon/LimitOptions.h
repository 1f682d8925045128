#pragma once
// The daemon's limits as options: one table of name, meaning, default and
// accepted range, so that the command line, its help and its checks cannot
// disagree.

#include "daemon/DaemonOptions.h"

#include <functional>

class QCommandLineParser;

namespace qx::daemon {

struct LimitOption {
    const char* name;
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

}  // namespace qx::daemon
