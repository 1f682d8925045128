#pragma once
// Field event handlers by name. Designed field definitions bind their
// OnGetText, OnSetText, OnValidate and OnChange events to handlers named in
// the data module ("DateFieldGetText", "cdsMainMB002Validate"); the data
// modules register their handlers here under those names, and binding looks
// them up (without regard to case).

#include "platform/dataset/Field.h"

#include <QHash>
#include <QString>

class TFieldHandlerTable {
public:
    void addGetText(const QString& name, qx::Field::GetTextEvent handler);
    void addSetText(const QString& name, qx::Field::SetTextEvent handler);
    // Handlers taking only the field: OnValidate and OnChange.
    void addNotify(const QString& name, qx::Field::NotifyEvent handler);

    qx::Field::GetTextEvent getText(const QString& name) const;
    qx::Field::SetTextEvent setText(const QString& name) const;
    qx::Field::NotifyEvent notify(const QString& name) const;
    bool contains(const QString& name) const;

    // Binds the field's event ("OnGetText", "OnSetText", "OnValidate" or
    // "OnChange", the "On" optional) to the handler of that name. False when
    // the event is unknown or no handler of that name fits it.
    bool bind(qx::Field& field, const QString& event, const QString& handlerName) const;

private:
    static QString key(const QString& name) { return name.trimmed().toLower(); }
    QHash<QString, qx::Field::GetTextEvent> m_getText;
    QHash<QString, qx::Field::SetTextEvent> m_setText;
    QHash<QString, qx::Field::NotifyEvent> m_notify;
};
