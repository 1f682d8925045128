/*
 * Builds the voucher-format menu from the formats the server lists for the report program, and
 * lets the user set or cancel a default per record. Build fills the menu through QueryFormats and
 * Fill when needed, then MarkDefault checks the stored default. Each item's triggered signal
 * reaches ItemClicked, which asks first and writes the choice to the user INI that UserIni makes
 * on first use. ReportKey and RecordKey are the two keys the default is kept under.
 */
#include "forms/single/SingleVoucherFormats.h"

#include "platform/core/ExceptionBarrier.h"
#include "platform/core/Presenter.h"
#include "platform/core/SqlLiteral.h"
#include "platform/core/Variant.h"
#include "settings/Brokers.h"
#include "settings/UserDefINI.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace {

const QString kSection = QStringLiteral("TfrmSingle");
const char* const kFormatItem = "VoucherFormat";

// The rows of a "SimpleSql" answer: a 2-D array [row, column], one row as
// a 1-D array, none as Empty.
QList<QList<qx::Variant>> AnswerRows(const qx::Variant& answer)
{
    // A single row comes as a 1-D array and becomes one row; a 2-D array is read over dimension 1
    // as rows and dimension 2 as columns, keeping its bounds; anything else gives no rows.
    if (!answer.isArray()) return {};
    const qx::VariantArray& a = answer.toArray();
    if (a.dimCount() == 1) return {a.toList()};
    QList<QList<qx::Variant>> rows;
    for (int i = a.lowBound(1); i <= a.highBound(1); ++i) {
        QList<qx::Variant> row;
        for (int j = a.lowBound(2); j <= a.highBound(2); ++j) row << a.at(i, j);
        rows << row;
    }
    return rows;
}

}  // namespace

TSingleVoucherFormats::TSingleVoucherFormats(TSingleVoucherFormatsHost& Form) : m_form(Form) {}

TSingleVoucherFormats::~TSingleVoucherFormats() = default;

TUserDefIni& TSingleVoucherFormats::UserIni()
{
    // Made on first use and kept, so every menu reads and writes the default through the same
    // object.
    if (!m_ini) m_ini = std::make_unique<TUserDefIni>();
    return *m_ini;
}

QString TSingleVoucherFormats::ReportKey() const
{
    return m_form.ReportProgram().toUpper();
}

QString TSingleVoucherFormats::RecordKey() const
{
    return m_form.PrintFormatKey();
}

QStringList TSingleVoucherFormats::QueryFormats() const
{
    TBrokers* brokers = m_form.Brokers();
    if (!brokers || m_form.ReportProgram().isEmpty()) return {};
    // The program code comes from the server's own master data; its quotes
    // are doubled all the same so it stays one literal.
    const QString program = qx::QuotedSqlText(QLatin1Char('%') + ReportKey() + QLatin1Char('%'));
    QStringList formats;
    try {
        const qx::Variant answer = brokers->CallCounter(
            QStringLiteral("SimpleSql"),
            qx::Variant::array({qx::Variant(QStringLiteral("select NT001,NT002 from WARRANT where UPPER(NT001) like "
                                                           "%1 order by NT002")
                                                .arg(program)),
                                qx::Variant(QStringLiteral("NT001,NT002")), qx::Variant(brokers->ThirdLogin()),
                                qx::Variant(QStringLiteral("N"))}));
        // The second column, NT002, is the name shown; rows with fewer than two columns are
        // skipped.
        for (const QList<qx::Variant>& row : AnswerRows(answer))
            if (row.size() >= 2) formats << m_form.FromDBText(qx::varToStr(row[1]).trimmed());
    } catch (const std::exception&) {
        // No formats to offer: the menu says so.
    }
    return formats;
}

void TSingleVoucherFormats::Fill(QMenu* Menu)
{
    Menu->clear();
    auto* group = new QActionGroup(Menu);
    // At most one item can be checked, and none may be, which is the state when no default is
    // stored.
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const QString& format : QueryFormats()) {
        QAction* item = Menu->addAction(format);
        item->setCheckable(true);
        // The property marks real formats, so MarkDefault leaves the placeholder item alone.
        item->setProperty(kFormatItem, true);
        group->addAction(item);
        QObject::connect(item, &QAction::triggered, Menu,
                         qx::guardedSlot(QStringLiteral("ItemClicked"), [this, item] { ItemClicked(item); }));
    }
    // The placeholder cannot be chosen, and it makes the menu non-empty, so Build refills it only
    // when asked to rebuild.
    if (Menu->isEmpty()) Menu->addAction(m_form.UIText(QStringLiteral("<无格式>")))->setEnabled(false);
}

void TSingleVoucherFormats::MarkDefault(QMenu* Menu)
{
    const QString format = UserIni().GetVoucherFormat(ReportKey(), RecordKey());
    for (QAction* item : Menu->actions())
        if (item->property(kFormatItem).toBool()) item->setChecked(item->text() == format);
}

void TSingleVoucherFormats::Build(QMenu* Menu, bool Rebuild)
{
    if (!Menu) return;
    if (Menu->isEmpty() || Rebuild) Fill(Menu);
    MarkDefault(Menu);
}

void TSingleVoucherFormats::ItemClicked(QAction* Item)
{
    // The click has already flipped the check mark: what it was before
    // decides the question.
    const bool wasDefault = !Item->isChecked();
    Item->setChecked(wasDefault);
    const QString question =
        wasDefault ? m_form.FromDBText(m_form.LanguageText(kSection, QStringLiteral("sCancelDefaultFormat"),
                                                           QStringLiteral("是否要取消本机默认格式?")))
                   : m_form
                         .FromDBText(m_form.LanguageText(kSection, QStringLiteral("sSetDefaultFormat"),
                                                         QStringLiteral("将格式[%s]设为本机默认格式?")))
                         .replace(QLatin1String("%s"), Item->text());
    TBrokers* brokers = m_form.Brokers();
    // Only a result of 1 goes on; any other answer, or no brokers, leaves the mark as it was
    // before the click.
    if (!brokers || brokers->ShowMessage(QStringLiteral("W"), QStringLiteral("100079"), 2, false, {question}) != 1)
        return;
    try {
        // Cancelling stores kNewFormat in place of a name; checking an item lets the group uncheck
        // the previous default.
        UserIni().SetVoucherFormat(ReportKey(), RecordKey(), wasDefault ? TUserDefIni::kNewFormat : Item->text());
        Item->setChecked(!wasDefault);
    } catch (const std::exception&) {
        // A failed write puts the mark back as it was and reports the error with E 000032.
        Item->setChecked(wasDefault);
        brokers->ShowMessage(QStringLiteral("E"), QStringLiteral("000032"), 2, false,
                             {m_form.LanguageText(kSection, QStringLiteral("sUpdError"), QStringLiteral("更新失败!"))});
    }
}
