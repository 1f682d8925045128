/*
 * Keeps three name-keyed tables of field event handlers, one per handler signature, and binds a
 * field's event to the entry of the table that fits the event. key() trims and lowercases names on
 * both insert and lookup. eventKey folds event names the same way, so "OnGetText", " ongettext"
 * and "GetText" all select the text-reading table.
 */
#include "data/FieldHandlerTable.h"

namespace {

QString eventKey(const QString& event)
{
    QString e = event.trimmed().toLower();
    // Lowercasing before the test strips "On", "ON" and "on" alike: "OnChange" becomes "change".
    if (e.startsWith(QLatin1String("on"))) e = e.mid(2);
    return e;
}

}  // namespace

void TFieldHandlerTable::addGetText(const QString& name, qx::Field::GetTextEvent handler)
{
    // insert replaces an earlier handler of the same name in this table; the same name may still
    // sit in the other two tables.
    m_getText.insert(key(name), std::move(handler));
}

void TFieldHandlerTable::addSetText(const QString& name, qx::Field::SetTextEvent handler)
{
    m_setText.insert(key(name), std::move(handler));
}

void TFieldHandlerTable::addNotify(const QString& name, qx::Field::NotifyEvent handler)
{
    m_notify.insert(key(name), std::move(handler));
}

qx::Field::GetTextEvent TFieldHandlerTable::getText(const QString& name) const
{
    // value() yields a default-constructed handler for an unknown name, which the emptiness tests
    // in bind turn into a false result.
    return m_getText.value(key(name));
}

qx::Field::SetTextEvent TFieldHandlerTable::setText(const QString& name) const
{
    return m_setText.value(key(name));
}

qx::Field::NotifyEvent TFieldHandlerTable::notify(const QString& name) const
{
    return m_notify.value(key(name));
}

bool TFieldHandlerTable::contains(const QString& name) const
{
    const QString k = key(name);
    // True when any of the three tables holds the name, so a true result does not mean bind
    // succeeds for every event.
    return m_getText.contains(k) || m_setText.contains(k) || m_notify.contains(k);
}

bool TFieldHandlerTable::bind(qx::Field& field, const QString& event, const QString& handlerName) const
{
    const QString e = eventKey(event);
    if (e == QLatin1String("gettext")) {
        auto handler = getText(handlerName);
        if (!handler) return false;
        field.setOnGetText(std::move(handler));
        return true;
    }
    if (e == QLatin1String("settext")) {
        auto handler = setText(handlerName);
        if (!handler) return false;
        field.setOnSetText(std::move(handler));
        return true;
    }
    // Validate and change both draw on the notify table, so one handler name can serve either
    // event.
    if (e == QLatin1String("validate") || e == QLatin1String("change")) {
        auto handler = notify(handlerName);
        if (!handler) return false;
        if (e == QLatin1String("validate"))
            field.setOnValidate(std::move(handler));
        else
            field.setOnChange(std::move(handler));
        return true;
    }
    // Unrecognised events, an empty one included, leave the field untouched.
    return false;
}
