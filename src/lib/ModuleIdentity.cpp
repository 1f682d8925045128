#include "lib/ModuleIdentity.h"

#include <QFileInfo>

QString programCodeFromModulePath(const QString& modulePath)
{
    const QString name = QFileInfo(modulePath).fileName();
    qsizetype end = name.indexOf(QLatin1Char('.'));
    if (end < 0) end = name.size();
    // Walk back from the dot to the last digit; trailing letters (the "C"
    // of a client library) are not part of the code.
    while (end > 0) {
        const QChar c = name.at(end - 1);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) break;
        --end;
    }
    return name.left(end).toUpper();
}

namespace {

bool isProgramFile(const QString& modulePath, const QString& programPath)
{
    if (QFileInfo(modulePath).suffix().compare(QLatin1String("exe"), Qt::CaseInsensitive) == 0) return true;
    // Linux programs carry no extension: a module path naming the running
    // program itself is the stand-alone case.
    return !programPath.isEmpty() &&
           QFileInfo(modulePath).absoluteFilePath() == QFileInfo(programPath).absoluteFilePath();
}

}  // namespace

HostCheck checkHostedByShell(const QString& modulePath, const QString& programPath, bool controllerRequested)
{
    if (!modulePath.isEmpty()) return {!isProgramFile(modulePath, programPath), modulePath};
    const QString programName = QFileInfo(programPath).fileName().toUpper();
    if (programName.contains(QLatin1String("OSTREL")) || programName.contains(QLatin1String("STAGEHAND")) ||
        controllerRequested)
        return {true, modulePath};
    return {false, programPath};
}
