#pragma once
// One widget application for the tests of a suite that needs widgets or an
// event loop; created on first use and kept until the program ends.

#include <QApplication>

inline void ensureGuiTestApp()
{
    static int argc = 1;
    static char name[] = "platform_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
}
