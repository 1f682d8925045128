#pragma once
// TfrmSearchDlg: the window of one quick locate run (TqxSearchDialog
// creates it for each Execute). Next searches with what the window shows;
// Close leaves it. The field list holds display labels, the names behind
// them are kept in FieldNames in the same order.

#include <QDialog>
#include <QStringList>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TBitCheckBox;
class TFDBGrid;
class TQxRadioButton;
class TqxSearchDialog;

class TfrmSearchDlg : public QDialog {
    Q_OBJECT

public:
    TfrmSearchDlg(TqxSearchDialog* SearchDialog, TFDBGrid* Grid);

    QLabel* lblText = nullptr;
    QComboBox* cbbText = nullptr;
    QGroupBox* grpOptions = nullptr;
    TBitCheckBox* chkCase = nullptr;
    TBitCheckBox* chkWholeWords = nullptr;
    QGroupBox* grpFields = nullptr;
    QComboBox* cbbFields = nullptr;
    QGroupBox* grpDirection = nullptr;
    TQxRadioButton* rbForward = nullptr;
    TQxRadioButton* rbBackward = nullptr;
    QGroupBox* grpOrigin = nullptr;
    TQxRadioButton* rbCursor = nullptr;
    TQxRadioButton* rbBeginning = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnClose = nullptr;

    QStringList FieldNames;
    TFDBGrid* Grid() const { return m_grid; }
    TqxSearchDialog* SearchDialog() const { return m_searchDialog; }
    QString SearchText() const;
    // The field name behind the chosen entry; empty when none is chosen.
    QString ChosenFieldName() const;

    // The handlers of the window's controls.
    void cbbFieldsChange();
    void rbBeginningClick();
    void btnCloseClick();
    void btnNextClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void ApplyUserIntl();
    // btnNextClick without its error handling.
    void SearchNext();

    TqxSearchDialog* m_searchDialog;  // outlives the window: it runs it
    TFDBGrid* m_grid;
};
