#pragma once
// TColorQBEForm (颜色筛选): one check box per colour condition of the
// browse grid, each in its condition's colours; OK hands the checked states
// back as the conditions' enabled flags. The colour-management switch sits
// on a hidden panel: this screen never changes it from here.

#include "display/ColorConditions.h"
#include "forms/framework/QXForm.h"

#include <QList>

class QCheckBox;
class QScrollArea;
class TDialogButton;

class TColorQBEForm : public TQXForm {
    Q_OBJECT

public:
    explicit TColorQBEForm(QWidget* Owner);
    ~TColorQBEForm() override;

    QWidget* pnlHead = nullptr;
    QCheckBox* chkColorManage = nullptr;
    QWidget* pnlMain = nullptr;
    QScrollArea* boxMain = nullptr;
    QWidget* pnlFoot = nullptr;
    TDialogButton* BBOK = nullptr;
    TDialogButton* BBCancel = nullptr;

    // Builds one check box per condition.
    void SetConditions(const TColorConditions& Conditions);
    // Shows the dialog with the boxes checked from the conditions' flags;
    // on OK the flags are copied back. True when closed with OK.
    bool ExecuteColorQBE(bool Enabled, TColorConditions& Conditions);
    bool GetColorManage() const;
    QList<QCheckBox*> ConditionBoxes() const { return m_boxes; }

protected:
    void FormCreate(QObject* Sender) override;

private:
    void BBOKClick();
    void ColorManageToggled(bool On);

    TColorConditions m_conditions;
    QList<QCheckBox*> m_boxes;
};

TColorQBEForm* CreateColorQBEForm(QWidget* Form, const TColorConditions& Conditions);
