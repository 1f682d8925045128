#pragma once
// Folder names and host addresses as the suite's configuration writes them,
// read on Linux.
//
// The registry values and configuration files of the suite were written for
// drive-letter paths with backslashes. Here they are read as follows:
//  - every backslash is a path separator and becomes "/";
//  - "a trailing separator" is "/";
//  - a work folder is absolute when it starts with "/" (the counterpart of a
//    value with a drive) or still carries a drive letter ("E:\X", kept as it
//    stands apart from its separators);
//  - a work folder starting with a backslash is relative to the installation
//    folder (the backslash is dropped), as is any other relative value.
// The check for a leading backslash is made on the text as written, before
// separators are converted, so "\Mods" and "/Mods" keep their different
// meanings.

#include <QString>

// Backslashes read as "/".
QString ConfiguredPathToLocal(const QString& path);

// The path with one "/" at its end (an empty path gives "/").
QString IncludeTrailingSeparator(const QString& path);

// A work-folder value made absolute against the installation folder (which
// ends in "/"), always ending in "/".
QString ResolveWorkFolder(const QString& value, const QString& basePath);

// The login name of the user running the process (empty when unknown).
QString CurrentUserName();

// True when the address is exactly the loop-back address "127.0.0.1" (the
// application server then runs inside the client process).
bool IsLocalHost(const QString& address);
