#pragma once
// What a data module needs of the suite's services: the login, the system
// settings, numbered messages, the validator's look-ups and the counter
// service's calls. The form's brokers provide it (RadicalServices.cpp);
// tests give a data module a stand-in of their own.

#include "platform/core/Variant.h"

#include <QString>
#include <QStringList>

class TDataServices {
public:
    virtual ~TDataServices() = default;

    virtual QString UserID() const = 0;
    virtual QString CompanyCode() const = 0;
    virtual QString ProgramCode() const = 0;
    virtual QString ThirdLogin() const = 0;
    // The program master's "Y" flag, sent along with the login.
    virtual bool ProgramFlag() const = 0;

    virtual QString GetSysValue(const QString& name) const = 0;
    virtual void SetSysValue(const QString& name, const QString& value) = 0;

    // Shows the numbered message of the type ("E", "W" ...) with its
    // arguments and returns the button chosen. A "W" message that is not
    // confirmed aborts the current operation silently (qx::EAbort).
    virtual int ShowMessage(const QString& type, const QString& msgId, const QStringList& args) = 0;

    // The validator: whether the key exists (with its row), and the general
    // query of a table by query number. False when the service does not
    // answer.
    virtual bool CheckValue(const QString& queryName, const QString& mode, qx::Variant& result,
                            const qx::Variant& keys) = 0;
    virtual bool QueryData(const QString& table, const QString& queryNo, qx::Variant& result,
                           const qx::Variant& keys) = 0;

    // A function of the counter service (Empty without the service).
    virtual qx::Variant CallCounter(const QString& name, const qx::Variant& params) = 0;
};
