#pragma once
// TBrokers: the object through which a maintenance screen talks to the
// host's services. This part holds the screen's login identity and the
// host's work-centre object; the radical form owns one and fills it.

#include "platform/Variant.h"

#include <QObject>
#include <QString>

class TBrokers : public QObject {
    Q_OBJECT

public:
    // The owner is the form the brokers serve.
    explicit TBrokers(QObject* owner);
    ~TBrokers() override;

    QString UserID() const { return m_userID; }
    void SetUserID(const QString& value) { m_userID = value; }

    QString CompanyCode() const { return m_companyCode; }
    void SetCompanyCode(const QString& value) { m_companyCode = value; }

    // The third login string, passed on to the application server.
    QString ThirdLogin() const { return m_thirdLogin; }
    void SetThirdLogin(const QString& value) { m_thirdLogin = value; }

    // The running program's code, always upper case.
    QString ProgramCode() const { return m_programCode; }
    void SetProgramCode(const QString& value) { m_programCode = value.toUpper(); }

    // The program's name as the program master data gives it.
    QString ProgramName() const { return m_programName; }
    void SetProgramName(const QString& value) { m_programName = value; }

    // The host's work-centre automation object.
    const qx::Variant& WorkCenter() const { return m_workCenter; }
    void SetWorkCenter(const qx::Variant& value) { m_workCenter = value; }

private:
    QString m_userID;
    QString m_companyCode;
    QString m_thirdLogin;
    QString m_programCode;
    QString m_programName;
    qx::Variant m_workCenter;
};
