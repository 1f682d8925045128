#pragma once
// What the server knows about the login of one server object (one client
// connection): who, for which company and program, and with which rights.

#include <QString>

namespace qx::server {

struct LoginState {
    bool connected = false;
    QString program;  // upper case
    QString user;
    QString company;
    QString thirdLogin;  // the company database name the client gave
    QString userName;
    QString userGroup;
    QString groupList;
    QString powerData;
    QString exPower;
    QString baseLimited;
};

}  // namespace qx::server
