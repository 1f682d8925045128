// The radical data module's calls into the login and the suite's services.
// Without services (a data module not yet handed its form's brokers) the
// login is empty, no service answers and no message can be shown.

#include "data/RadicalCD.h"

#include "platform/core/Abort.h"

using qx::Variant;

// Each login accessor answers an empty string when the data module has no services yet, so callers
// must be ready for an empty user, company or program code.
QString TdmRadical::UserID() const
{
    return FServices ? FServices->UserID() : QString();
}

QString TdmRadical::CompanyCode() const
{
    return FServices ? FServices->CompanyCode() : QString();
}

QString TdmRadical::ProgramCode() const
{
    return FServices ? FServices->ProgramCode() : QString();
}

QString TdmRadical::ThirdLogin() const
{
    return FServices ? FServices->ThirdLogin() : QString();
}

bool TdmRadical::ProgramFlag() const
{
    // False without services, the same as a program whose flag is not set.
    return FServices && FServices->ProgramFlag();
}

QString TdmRadical::SysValue(const QString& name) const
{
    // An empty name is answered with an empty text without asking the services; SetSysValue
    // likewise ignores an empty name.
    return FServices && !name.isEmpty() ? FServices->GetSysValue(name) : QString();
}

void TdmRadical::SetSysValue(const QString& name, const QString& value)
{
    if (FServices && !name.isEmpty()) FServices->SetSysValue(name, value);
}

QString TdmRadical::UserGroup() const
{
    return SysValue(QStringLiteral("USER_GROUP"));
}

int TdmRadical::ShowMessage(const QString& type, const QString& msgId, const QStringList& args)
{
    // Without services no message is shown and 0 is returned.
    return FServices ? FServices->ShowMessage(type, msgId, args) : 0;
}

void TdmRadical::Fail(const QString& msgId, const QStringList& args)
{
    // The abort happens even without services, when the "E" message could not be shown, so the
    // operation stops either way.
    ShowMessage(QStringLiteral("E"), msgId, args);
    qx::Abort();
}

bool TdmRadical::ValidatorCheck(const QString& queryName, const QString& mode, Variant& result, const Variant& keys)
{
    // Without services both look-ups answer false, the same as a service that does not answer.
    return FServices && FServices->CheckValue(queryName, mode, result, keys);
}

bool TdmRadical::GeneralQuery(const QString& table, const QString& queryNo, Variant& result, const Variant& keys)
{
    return FServices && FServices->QueryData(table, queryNo, result, keys);
}

Variant TdmRadical::CounterCall(const QString& name, const Variant& params)
{
    // Without services the result is an empty Variant.
    return FServices ? FServices->CallCounter(name, params) : Variant();
}
