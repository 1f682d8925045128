/*
 * Table tests for two pure functions. One derives a program code from a module path; the other
 * decides whether the code runs hosted by the shell, and with which module path. Each case is
 * reported with its inputs when it fails.
 */
#include "lib/ModuleIdentity.h"

#include <gtest/gtest.h>

TEST(ProgramCode, IsTheFileNameUpToTheLastDigitBeforeTheFirstDot)
{
    struct Case {
        const char* path;
        const char* code;
    };
    // Example: "KPVI42C.so" gives the file name "KPVI42C" up to its first dot. The last digit is
    // 2, so the code is "KPVI42". "AB1CD2EF.x.so" gives "AB1CD2EF", whose last digit 2 yields
    // "AB1CD2".
    const Case cases[] = {
        {"/opt/suite/bin/KPVI42C.so", "KPVI42"},
        {"KPVI42C.dll", "KPVI42"},
        {"kpvi42c.so", "KPVI42"},            // upper-cased
        {"KPVI42C", "KPVI42"},               // no extension at all
        {"/opt/v1.2/KPVI42C.so", "KPVI42"},  // dots in folders do not count
        {"AB1CD2EF.x.so", "AB1CD2"},
        {"ABC.so", ""},  // no digit before the dot
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(programCodeFromModulePath(c.path), QString(c.code)) << c.path;
}

TEST(HostedByShell, DependsOnTheModuleFileOrElseTheProgram)
{
    struct Case {
        const char* modulePath;
        const char* programPath;
        bool controllerRequested;
        bool hosted;
        const char* modulePathAfter;
    };
    // An empty module path is judged by the program name, unless the controller was requested
    // through the export. When the result is not hosted, the empty path takes the program's path.
    const Case cases[] = {
        {"/opt/bin/KPVI42C.so", "/opt/bin/stagehand", false, true, "/opt/bin/KPVI42C.so"},
        {"C:/Suite/KPVI42.Exe", "/opt/bin/stagehand", false, false, "C:/Suite/KPVI42.Exe"},
        {"/opt/bin/kpvi42", "/opt/bin/kpvi42", false, false, "/opt/bin/kpvi42"},  // the program itself
        {"", "/opt/bin/stagehand", false, true, ""},
        {"", "/opt/bin/Ostrel", false, true, ""},
        {"", "/opt/bin/kpvi42_alone", true, true, ""},  // came in through the export
        {"", "/opt/bin/kpvi42_alone", false, false, "/opt/bin/kpvi42_alone"},
    };
    for (const Case& c : cases) {
        const HostCheck check = checkHostedByShell(c.modulePath, c.programPath, c.controllerRequested);
        EXPECT_EQ(check.hosted, c.hosted) << c.modulePath << " / " << c.programPath;
        EXPECT_EQ(check.modulePath, QString(c.modulePathAfter)) << c.modulePath << " / " << c.programPath;
    }
}
