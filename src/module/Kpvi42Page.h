#pragma once
// The controls of the voucher-setting screen: the entry page (tbsHead1),
// the grid's combo box for MB048 on the browse page, and the hidden memos
// that hold run-time texts. Built in code as the designer laid them out:
// names, positions at 96 dpi, tab order, captions, hints and glyphs. Every
// control is owned by the form as a component, so language packages and the
// code-page converter reach it by name.

#include "module/Kpvi42DebitAccounts.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class QLineEdit;
class QWidget;
class TDBLabel;
class TFDbCheckBox;
class TMemo;
class TQxBtnDBEdit;
class TQxDBRadioGroup;
class TSummarySourceKeys;
namespace qx {
class DBComboBox;
class DBEdit;
class DBText;
class DataSource;
}  // namespace qx

struct TKpvi42EntryPage {
    TQxBtnDBEdit* edMB002 = nullptr;
    qx::DBText* txtMB002C = nullptr;
    TQxBtnDBEdit* edMB003 = nullptr;
    qx::DBText* txtMB003C = nullptr;
    TDBLabel* lblMB004 = nullptr;
    TQxDBRadioGroup* rgMB048 = nullptr;
    TFDbCheckBox* chkMB021 = nullptr;
    TQxBtnDBEdit* edMB006 = nullptr;
    qx::DBEdit* edMB006C = nullptr;
    TQxBtnDBEdit* edMB007 = nullptr;
    qx::DBEdit* edMB007C = nullptr;
    TQxBtnDBEdit* edMB008 = nullptr;
    qx::DBEdit* edMB008C = nullptr;
    TQxBtnDBEdit* edMB009 = nullptr;
    qx::DBEdit* edMB009C = nullptr;
    TQxBtnDBEdit* edMB012 = nullptr;
    qx::DBEdit* edMB012C = nullptr;
    TQxBtnDBEdit* edMB018 = nullptr;
    TQxBtnDBEdit* edMB022 = nullptr;
    TQxBtnDBEdit* edMB019 = nullptr;
    // Line 0: caption of edMB006 for one debit account, line 1: for four.
    TMemo* Memo1 = nullptr;
    // Watches edMB018 and edMB022.
    TSummarySourceKeys* SourceKeys = nullptr;
};

// Creates the entry page's controls on `page`, bound to `dsMain`, owned by
// `owner` (the form).
TKpvi42EntryPage BuildKpvi42EntryPage(QWidget* page, qx::DataSource* dsMain, QObject* owner);

// The grid's editor of MB048 ("1:逐张" / "2:汇总"), hidden on `browsePage`.
qx::DBComboBox* BuildKpvi42GridCombo(QWidget* browsePage, qx::DataSource* dsMain, QObject* owner);

// memolng: the captions of the summary sources, lines 0 to 6, hidden on
// the form.
TMemo* BuildKpvi42SourceCaptions(QWidget* form);

// One debit account or four: enables or disables edMB007 to edMB009, gives
// them the colour of edMB006 (required) or the window colour, and captions
// edMB006 from Memo1. The required fields themselves are the form's.
void ApplyDebitAccountLayout(const TKpvi42EntryPage& page, const TDebitAccountLayout& layout);

// The key rules of the summary-source edits (MB018, MB022): the text is
// remembered when a key goes down, a refused character is swallowed, and
// text pasted or dropped is cleaned to what typing could have produced.
class TSummarySourceKeys : public QObject {
    Q_OBJECT

public:
    explicit TSummarySourceKeys(QObject* parent = nullptr);

    // Starts watching `edit`.
    void Watch(QLineEdit* edit);
    // The text of `edit` as it was at its last key-down.
    QString RememberedText(const QLineEdit* edit) const;

    // The two steps of a keystroke, callable on their own.
    void KeyDown(QLineEdit* edit);
    // Sets key to 0 when the character must not reach the edit.
    void KeyPress(QLineEdit* edit, QChar& key) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cleanEditedText(QLineEdit* edit);

    QHash<const QLineEdit*, QString> m_remembered;
};
