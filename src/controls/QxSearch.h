#pragma once
// TqxSearchDialog: quick locate in a grid. A form drops one on itself and
// points it at a grid; Execute opens the dialog (TfrmSearchDlg), which
// moves the cursor of the grid's dataset to the next record whose text in
// the chosen column contains (or is) the search text. Only the records the
// dataset already holds are searched, by the texts the grid shows.

#include "controls/FDBGrid.h"
#include "controls/QxUserIntl.h"
#include "platform/core/Exception.h"

#include <QObject>
#include <QPointer>

#include <functional>

class TFDBGrid;
class TfrmSearchDlg;
namespace qx {
class ClientDataSet;
}

// No grid, no data source or no open dataset to search.
class ESearchError : public qx::Exception {
public:
    using qx::Exception::Exception;
};

namespace QxSearch {
Q_NAMESPACE
enum TSearchDirection { sdForward, sdBackward };
Q_ENUM_NS(TSearchDirection)
enum TSearchSortFields { sfSortByFieldName, sfSortByFieldNo };
Q_ENUM_NS(TSearchSortFields)
enum TSearchOrigin { soFromCursor, soFromBeginning };
Q_ENUM_NS(TSearchOrigin)
}  // namespace QxSearch
using namespace QxSearch;

// One search: the text, the field whose column is compared, and how.
struct TSearchRequest {
    QString Text;
    QString FieldName;
    bool FromBeginning = false;
    bool Backward = false;
    bool WholeCell = false;
    bool CaseSensitive = false;
};

class TqxSearchDialog : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER FCaption)
    Q_PROPERTY(bool CaseSensitive MEMBER FCaseSensitive)
    Q_PROPERTY(QxSearch::TSearchDirection Direction MEMBER FDirection)
    Q_PROPERTY(TFDBGrid* SearchGrid READ SearchGrid WRITE SetSearchGrid)
    Q_PROPERTY(bool ShowMessages MEMBER FShowMessages)
    Q_PROPERTY(QxSearch::TSearchSortFields SortFields MEMBER FSortFields)
    Q_PROPERTY(QxSearch::TSearchOrigin Origin MEMBER FOrigin)
    Q_PROPERTY(TQxUserIntl* UserIntl READ UserIntl WRITE SetUserIntl)
    Q_PROPERTY(bool WholeWordsOnly MEMBER FWholeWordsOnly)

public:
    using TDialogEvent = std::function<void(TfrmSearchDlg* Dialog)>;
    using TAfterExecuteEvent = std::function<void(TfrmSearchDlg* Dialog, bool& Found)>;
    using TSelectFieldEvent =
        std::function<void(TfrmSearchDlg* Dialog, const QString& FieldName, const QString& DisplayLabel)>;

    explicit TqxSearchDialog(QObject* owner = nullptr);

    // Runs the dialog once; false however it is left (neither button
    // closes it with the OK result).
    virtual bool Execute();
    // The dataset of the grid's data source; nullptr without one.
    virtual qx::ClientDataSet* GetDataSet() const;
    virtual void DoInitDialog();
    // Raises ESearchError unless there is an open dataset to search.
    virtual void CheckDataSet() const;

    // Moves to the next matching record; on no match (and on any error)
    // the cursor goes back where it was. The dataset's controls are off
    // while it runs.
    bool Search(const TSearchRequest& Request);

    TFDBGrid* SearchGrid() const { return FSearchGrid; }
    void SetSearchGrid(TFDBGrid* grid) { FSearchGrid = grid; }
    TQxUserIntl* UserIntl() const { return FUserIntl; }
    void SetUserIntl(TQxUserIntl* intl) { FUserIntl = intl; }
    // The messages in use: UserIntl's when set, else the component's own.
    const TQxUserMessages& Messages() const;
    // The dialog of the current run (set when it shows).
    TfrmSearchDlg* Dialog() const { return FDialog; }
    void RegisterDialog(TfrmSearchDlg* dialog) { FDialog = dialog; }
    QString LastSearchText() const { return FLastText; }

    QString FCaption = QStringLiteral("Search text");
    bool FCaseSensitive = false;
    TSearchDirection FDirection = sdForward;
    bool FShowMessages = true;
    TSearchSortFields FSortFields = sfSortByFieldName;
    TSearchOrigin FOrigin = soFromCursor;
    bool FWholeWordsOnly = false;

    TDialogEvent BeforeSearch;
    TAfterExecuteEvent AfterSearch;
    TDialogEvent OnInitDialog;
    TSelectFieldEvent OnSelectField;

private:
    void FillDialog(TfrmSearchDlg& dialog) const;

    QPointer<TFDBGrid> FSearchGrid;
    QPointer<TQxUserIntl> FUserIntl;
    TQxUserMessages FMessages;
    QString FLastText;
    TfrmSearchDlg* FDialog = nullptr;  // only while Execute runs it
};
