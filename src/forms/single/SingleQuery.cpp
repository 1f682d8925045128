/*
 * Creates the query-by-example form on first use and keeps the query button's scheme menu in step
 * with the saved conditions. QueryForm builds the form, tells the host, connects the form's scheme
 * callbacks and initialises it from the main dataset; Reinitialise repeats that initialisation.
 * RebuildSchemeMenu fills the menu from cdsSaveCondition and attaches it to the button only when
 * at least one scheme is found. SavedCondition finds a chosen item's row, loads that scheme into
 * the form, and reads back the condition, order and row count. Run and SavedCondition return their
 * results through reference parameters.
 */
#include "forms/single/SingleQuery.h"

#include "data/SingleCD.h"
#include "forms/query/QxQBE.h"
#include "platform/core/ExceptionBarrier.h"
#include "platform/dataset/ClientDataSet.h"
#include "settings/Brokers.h"

#include <QMenu>
#include <QToolButton>

TQBEForm* TSingleQuery::QueryForm()
{
    // Created once and reused on every later call.
    if (m_queryForm) return m_queryForm;
    if (!m_form.DataModule()) return nullptr;
    m_queryForm = CreateForm<TQBEForm>(m_form.QueryOwner());
    // The host is told and the callbacks are connected before the first InitQuery.
    m_form.QueryFormMade(m_queryForm);
    m_queryForm->OnSchemesChanged = [this] { RebuildSchemeMenu(); };
    m_queryForm->OnSchemeRenamed = [this](const QString& oldName, const QString& newName) {
        RenameSchemeItem(oldName, newName);
    };
    InitQueryForm();
    return m_queryForm;
}

void TSingleQuery::Reinitialise()
{
    if (m_queryForm) InitQueryForm();
}

void TSingleQuery::InitQueryForm()
{
    TdmSingle* dm = m_form.DataModule();
    if (!dm) return;
    // A server SQL type of 0 passes 0; any other value passes 1.
    m_queryForm->InitQuery(dm->cdsMain, dm->MainTable().trimmed(), m_form.ServerSqlType() == 0 ? 0 : 1,
                           dm->SelectColumns(), dm->KeyFields());
}

bool TSingleQuery::Run(int DefaultTopRows, QString& Condition, QString& Order, int& TopRows)
{
    TQBEForm* form = QueryForm();
    if (!form) return false;
    form->SetDefaultTopRow(DefaultTopRows);
    if (!form->ExecuteQuery(Condition, Order)) return false;
    // TopRows is written only when the query ran; on false the outputs keep whatever ExecuteQuery
    // left.
    TopRows = form->GetTopRow();
    return true;
}

void TSingleQuery::RebuildSchemeMenu()
{
    QMenu* menu = m_form.SchemeMenu();
    // The menu is cleared and detached first, so every early return leaves the button without a
    // menu.
    menu->clear();
    m_form.QueryButton()->setPopupMode(QToolButton::DelayedPopup);
    m_form.QueryButton()->setMenu(nullptr);
    TdmSingle* dm = m_form.DataModule();
    TQBEForm* form = QueryForm();
    if (!dm || !dm->cdsSaveCondition || !m_form.Brokers() || !form) return;
    try {
        form->ReloadSchemeData();
    } catch (const std::exception& e) {
        // The query button still queries, without schemes to offer.
        form->SchemesUnavailable(e);
        return;
    }
    qx::ClientDataSet* schemes = dm->cdsSaveCondition;
    int number = 0;
    // Walks the whole scheme dataset, moving its current row.
    for (schemes->first(); !schemes->eof(); schemes->next()) {
        const QString name = m_form.FromDBText(schemes->fieldByName(QStringLiteral("NCONDITION"))->asString());
        QAction* item = menu->addAction(name);
        // Items are named mnu0, mnu1 and so on, in dataset order.
        item->setObjectName(QStringLiteral("mnu%1").arg(number++));
        QObject::connect(item, &QAction::triggered, &m_form.Window(),
                         qx::guardedSlot(QStringLiteral("SchemeChosen"), [this, item] { m_form.SchemeChosen(item); }));
    }
    if (number == 0) return;
    // With at least one scheme, the button gets a menu arrow beside its normal click.
    m_form.QueryButton()->setMenu(menu);
    m_form.QueryButton()->setPopupMode(QToolButton::MenuButtonPopup);
}

void TSingleQuery::RenameSchemeItem(const QString& OldName, const QString& NewName)
{
    for (QAction* item : m_form.SchemeMenu()->actions())
        if (item->text() == OldName) item->setText(NewName);
}

bool TSingleQuery::SavedCondition(QAction* Item, QString& Condition, QString& Order, int& TopRows)
{
    TdmSingle* dm = m_form.DataModule();
    TQBEForm* form = QueryForm();
    if (!dm || !form || !Item) return false;
    qx::ClientDataSet* schemes = dm->cdsSaveCondition;
    // The menu shows FromDBText text, so it is converted back before comparing with the stored
    // names; the first matching row wins.
    const QString stored = m_form.ToDBText(Item->text());
    for (schemes->first(); !schemes->eof(); schemes->next()) {
        if (schemes->fieldByName(QStringLiteral("NCONDITION"))->asString() != stored) continue;
        // ActivePage is optional; without it the scheme loads page 0.
        const qx::Field* page = schemes->findField(QStringLiteral("ActivePage"));
        // A damaged scheme runs with what could be read, and the user is told.
        if (!form->LoadScheme(page ? page->asInteger() : 0,
                              schemes->fieldByName(QStringLiteral("VCONDITION"))->asString()))
            form->ShowMessageLine(TQBEForm::kSchemeDamagedLine);
        form->GetQueryResult(Condition, Order);
        TopRows = form->GetTopRow();
        return true;
    }
    // No row matched the item's text.
    return false;
}
