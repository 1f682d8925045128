/*
 * Builds and runs a colour-filter dialog. SetConditions makes one check box per condition in a
 * scroll area, tinted with the condition's background and text colours. ExecuteColorQBE loads the
 * caller's enabled flags into a private copy of the conditions, shows the dialog modally and
 * copies the flags back only on OK, which BBOKClick sets after reading every box. Because
 * ExecuteColorQBE indexes the boxes against that copy, SetConditions must run first, as
 * CreateColorQBEForm does.
 */
#include "forms/query/ColorQBEForm.h"

#include "display/ColorInstruction.h"
#include "forms/framework/QXDialogControls.h"
#include "platform/core/Component.h"
#include "platform/core/ExceptionBarrier.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The colour of a condition's attribute; none when it is empty or no number.
std::optional<QColor> AttributeColor(const QString& text)
{
    const auto value = ParseColorValue(text);
    // Blank text gives no colour even when the parser accepts it.
    if (text.trimmed().isEmpty() || !value) return std::nullopt;
    return ColorOfValue(*value);
}

}  // namespace

TColorQBEForm::TColorQBEForm(QWidget* Owner) : TQXForm(Owner)
{
    setObjectName(QStringLiteral("TColorQBEForm"));
    setWindowFlag(Qt::Dialog);
    SetCaption(QStringLiteral("颜色筛选"));
    resize(384, 415);
    if (Owner) qx::setOwner(this, Owner);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    pnlHead = new QWidget(this);
    pnlHead->setObjectName(QStringLiteral("pnlHead"));
    chkColorManage = new QCheckBox(QStringLiteral("启用颜色管理"), pnlHead);
    chkColorManage->setObjectName(QStringLiteral("chkColorManage"));
    pnlHead->hide();
    layout->addWidget(pnlHead);

    pnlMain = new QWidget(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    auto* mainLayout = new QVBoxLayout(pnlMain);
    boxMain = new QScrollArea(pnlMain);
    boxMain->setObjectName(QStringLiteral("boxMain"));
    boxMain->setWidget(new QWidget(boxMain));
    boxMain->setWidgetResizable(true);
    mainLayout->addWidget(boxMain);
    // Stretch factor 1 lets the main panel take all the height the head and foot leave.
    layout->addWidget(pnlMain, 1);

    pnlFoot = new QWidget(this);
    pnlFoot->setObjectName(QStringLiteral("pnlFoot"));
    pnlFoot->setFixedHeight(41);
    BBOK = new TDialogButton(pnlFoot);
    BBOK->setObjectName(QStringLiteral("BBOK"));
    BBOK->setText(QStringLiteral("确定(&O)"));
    BBOK->setDefault(true);
    BBOK->setGeometry(200, 8, 80, 25);
    BBCancel = new TDialogButton(pnlFoot);
    BBCancel->setObjectName(QStringLiteral("BBCancel"));
    BBCancel->setText(QStringLiteral("取消(&C)"));
    BBCancel->SetModalResult(qx::mrCancel);
    BBCancel->SetCancel(true);
    BBCancel->setGeometry(290, 8, 80, 25);
    layout->addWidget(pnlFoot);
    for (QObject* part :
         std::initializer_list<QObject*>{pnlHead, chkColorManage, pnlMain, boxMain, pnlFoot, BBOK, BBCancel})
        qx::setOwner(part, this);
    connect(BBOK, &QPushButton::clicked, this, qx::guardedSlot(QStringLiteral("BBOKClick"), [this] { BBOKClick(); }));
    connect(chkColorManage, &QCheckBox::toggled, this,
            qx::guardedSlot(QStringLiteral("ColorManageToggled"), [this](bool on) { ColorManageToggled(on); }));
}

TColorQBEForm::~TColorQBEForm()
{
    NotifyDestroyOnce();
}

void TColorQBEForm::FormCreate(QObject* Sender)
{
    TQXForm::FormCreate(Sender);
    ConvertFormCodePage();
}

void TColorQBEForm::SetConditions(const TColorConditions& Conditions)
{
    // Earlier boxes are deleted first, so a second call rebuilds the list instead of adding to it.
    qDeleteAll(m_boxes);
    m_boxes.clear();
    m_conditions = Conditions;
    QWidget* area = boxMain->widget();
    const QFontMetrics metrics(area->font());
    int bottom = 0;
    for (int i = 0; i < m_conditions.size(); ++i) {
        const TColorCondition& condition = m_conditions[i];
        auto* box = new QCheckBox(condition.msg, area);
        box->setObjectName(QStringLiteral("chkColor%1").arg(i));
        const int width =
            metrics.horizontalAdvance(condition.msg) + 3 * metrics.horizontalAdvance(QLatin1Char('0')) + 4;
        // Rows start at y = 5 and sit 20 pixels apart, each 17 high. The third box is at y = 45,
        // and three boxes give the area a minimum height of 5 + 40 + 17 + 5 = 67.
        box->setGeometry(20, 5 + 20 * i, width + 20, 17);  // the mark's room besides the caption
        QPalette palette = box->palette();
        // Autofill is turned on only when there is a background colour, so other boxes show the
        // area behind them.
        if (const auto back = AttributeColor(condition.bkcolor)) {
            palette.setColor(QPalette::Window, *back);
            box->setAutoFillBackground(true);
        }
        if (const auto fore = AttributeColor(condition.colorx)) palette.setColor(QPalette::WindowText, *fore);
        box->setPalette(palette);
        qx::setOwner(box, this);
        m_boxes << box;
        bottom = 5 + 20 * i + 17;
    }
    // The minimum height makes the scroll area scroll once the boxes outgrow it.
    area->setMinimumHeight(bottom + 5);
}

bool TColorQBEForm::ExecuteColorQBE(bool Enabled, TColorConditions& Conditions)
{
    chkColorManage->setChecked(Enabled);
    boxMain->setEnabled(Enabled);
    // Flags are assigned pairwise up to the shorter list; surplus conditions on either side keep
    // their values.
    for (int i = 0; i < m_conditions.size() && i < Conditions.size(); ++i) m_conditions[i].Assign(Conditions[i]);
    // After SetConditions m_boxes and m_conditions have the same length, so this index stays in
    // range.
    for (int i = 0; i < m_boxes.size(); ++i) m_boxes[i]->setChecked(m_conditions[i].enabled);
    // Any close other than OK leaves the caller's conditions untouched.
    if (ShowModal() != qx::mrOk) return false;
    for (int i = 0; i < m_conditions.size() && i < Conditions.size(); ++i) Conditions[i].Assign(m_conditions[i]);
    return true;
}

bool TColorQBEForm::GetColorManage() const
{
    return chkColorManage->isChecked();
}

void TColorQBEForm::BBOKClick()
{
    for (int i = 0; i < m_boxes.size(); ++i) m_conditions[i].enabled = m_boxes[i]->isChecked();
    SetModalResult(qx::mrOk);
}

void TColorQBEForm::ColorManageToggled(bool On)
{
    boxMain->setEnabled(On);
    // Switching off unchecks every box, and OK then writes those unchecked states. Switching on
    // again does not restore them.
    if (!On)
        for (QCheckBox* box : m_boxes) box->setChecked(false);
}

TColorQBEForm* CreateColorQBEForm(QWidget* Form, const TColorConditions& Conditions)
{
    auto* dialog = CreateForm<TColorQBEForm>(Form);
    dialog->SetConditions(Conditions);
    return dialog;
}
