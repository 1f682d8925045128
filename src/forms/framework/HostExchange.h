#pragma once
// What the host and a screen hand each other: the request the screen starts
// with, what the login, the server and the host's configuration told it,
// and the result it ends with.

#include "platform/core/Variant.h"
#include "platform/widgets/WindowMessages.h"

#include <QString>

struct TStartRequest {
    QString key;        // a condition or a record's key text
    qx::Variant value;  // the value that goes with the key
    quint8 mode = 0;    // what the screen does once shown
    qx::Variant param;  // parameter of start modes 7, 8 and 9
};

// What the login and the server told the screen while it was initialised.
struct TSessionFacts {
    QString thirdLogin;               // the third login string
    quint8 serverSqlType = 0;         // the server's WhatIs("SQLTYPE"): 0 the default dialect
    QString reportProgram;            // print formats come from this program
    QString groupList;                // GROUP_LIST of the login
    QString exPower;                  // EX_POWER of the login: extra field rights
    qx::Variant loginExtra;           // element 4 of the login array
    qx::WindowHandle hostWindow = 0;  // the shell's main window
    int dateFormat = 1;               // SYS001: the order of day, month and year
    QString dateSeparator;            // SYS002
};

// What the host's configuration file tells the screen.
struct THostConfiguration {
    QString profilePath;
    QString configFile;
    QString createGifBeforeSendEF;
    bool extraFlag = false;
};

struct TFormResult {
    qint32 code = 0;
    qx::Variant value;
};
