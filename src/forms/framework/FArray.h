#pragma once
// TfrmFArray: the modal list picker. Page 1 lists codes with their names
// and gives back the cell picked; page 2 chooses sort fields (checked ones
// descending) and gives back an order text. Its tabs are hidden: the
// caller decides which page the user sees.

#include "forms/framework/QXForm.h"
#include "platform/core/Variant.h"

class QListWidget;
class QTabWidget;
class QTableWidget;
class TDialogButton;
class TDialogLabel;
class TDialogPanel;
class TFCheckListBox;
class TGSpeedButton;

class TfrmFArray : public TQXForm {
    Q_OBJECT

public:
    explicit TfrmFArray(QObject* Owner = nullptr);
    ~TfrmFArray() override;

    // Shows codes with their names (a value that is no array is a list of
    // one) and, when OK is pressed, sets Selected to the picked cell. The
    // picker is owned by Owner while it runs and freed in every case.
    static bool PickFromList(QObject* Owner, const qx::Variant& Codes, const qx::Variant& Names, QString& Selected);

    // Fills page 1 and sizes the form to it.
    void FillList(const qx::Variant& Codes, const qx::Variant& Names);

    QString FSelected;      // the picked cell text
    QString FSortOrder;     // the sort page's order text
    QString FSortFieldMap;  // list labels to field names (FArraySortOrder.h)

    // Components as designed.
    TDialogPanel* Panel2 = nullptr;
    TDialogButton* btnOK = nullptr;
    TDialogButton* btnCancel = nullptr;
    QTabWidget* pg1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QTableWidget* StringGrid1 = nullptr;
    TDialogLabel* Label1 = nullptr;
    TFCheckListBox* ListBox1 = nullptr;
    TFCheckListBox* ListBox2 = nullptr;
    TGSpeedButton* SpeedButton1 = nullptr;
    TGSpeedButton* SpeedButton2 = nullptr;

    // Published handlers.
    Q_INVOKABLE void ListBox1DblClick(QObject* Sender);
    Q_INVOKABLE void ListBox2DblClick(QObject* Sender);
    Q_INVOKABLE bool ListBox2DragOver(QObject* Sender, QObject* Source);
    // Moves the item being dragged to the row at pos (viewport coordinates),
    // or to the end below the last item.
    Q_INVOKABLE void ListBox2DragDrop(QObject* Sender, QObject* Source, const QPoint& pos);

protected:
    void FormCreate(QObject* Sender) override;
    virtual void FormClose(QObject* Sender, qx::CloseAction& Action);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createComponents();
    void createSortPage();
    QString sortOrderOfChosen() const;

    // Compared by identity only: while the list is destroyed its viewport
    // still sends events, and the list may no longer be asked for it.
    const QObject* m_sortListViewport = nullptr;
};

// The picker while it is shown; nullptr otherwise.
extern TfrmFArray* frmFArray;
