#pragma once
// The shell's application object: every event of the program is delivered
// behind the exception barrier, so that nothing a screen raises (a command,
// a key, a click, a timer) leaves the event loop and ends the program with
// the user's unsaved work.

#include <QApplication>

class ShellApplication : public QApplication {
public:
    ShellApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
