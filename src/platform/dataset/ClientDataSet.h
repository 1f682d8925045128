#pragma once
// The client dataset: records fetched from a provider of the application
// server in packets, browsed through a cursor, edited in a record buffer,
// kept in a change log and applied back, with indexes, bookmarks, locate,
// and notifications to data sources (for data-aware controls) and to grid
// models (fine-grained row signals).
//
// Operations follow the platform's sequence of events, for example
//   Post:   BeforePost, (record written), AfterPost
//   Insert: BeforeInsert, BeforeScroll, OnNewRecord, AfterInsert, AfterScroll
//   Delete: BeforeDelete, BeforeScroll, (record removed), AfterDelete, AfterScroll
// and any exception from a Before-event (typically EAbort) stops the
// operation and leaves the dataset as it was.

#include "platform/dataset/DataSetIndex.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Fields.h"
#include "platform/dataset/RecordStore.h"
#include "platform/dataset/RemoteServer.h"
#include "platform/wire/DataPacket.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace qx {

class DataSource;

// The dataset events whose handlers take only the dataset.
enum class DataSetEvent {
    BeforeOpen,
    AfterOpen,
    BeforeClose,
    AfterClose,
    BeforeInsert,
    AfterInsert,
    BeforeEdit,
    AfterEdit,
    BeforePost,
    AfterPost,
    BeforeCancel,
    AfterCancel,
    BeforeDelete,
    AfterDelete,
    BeforeScroll,
    AfterScroll,
    OnNewRecord,
    OnCalcFields,
    BeforeApplyUpdates,
    AfterApplyUpdates
};

class ClientDataSet : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Active READ isActive WRITE setActive)
    Q_PROPERTY(QString ProviderName READ providerName WRITE setProviderName)
    Q_PROPERTY(int PacketRecords READ packetRecords WRITE setPacketRecords)
    Q_PROPERTY(bool FetchOnDemand READ fetchOnDemand WRITE setFetchOnDemand)
    Q_PROPERTY(QString IndexFieldNames READ indexFieldNames WRITE setIndexFieldNames)
    Q_PROPERTY(QString IndexName READ indexName WRITE setIndexName)
    Q_PROPERTY(bool ReadOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(bool ValidateWithMask READ validateWithMask WRITE setValidateWithMask)
    Q_PROPERTY(QStringList ControlType READ controlType WRITE setControlType)

public:
    using NotifyEvent = std::function<void(ClientDataSet& dataSet)>;
    using ReconcileErrorEvent =
        std::function<void(ClientDataSet& dataSet, ReconcileError& error, UpdateKind kind, ReconcileAction& action)>;

    explicit ClientDataSet(QObject* owner = nullptr, const QString& name = {});
    ~ClientDataSet() override;

    // ---- fields
    // Declares a persistent field; only while the dataset is closed.
    // Persistent data fields are matched by name to the packet's columns;
    // without any, the dataset makes a field for every column when it opens.
    Field* addField(const QString& name, FieldType type, int size = 0, FieldKind kind = fkData);
    const QList<Field*>& fields() const { return m_fields.list(); }
    int fieldCount() const { return m_fields.count(); }
    Field* findField(const QString& name) const { return m_fields.find(name); }
    Field* fieldByName(const QString& name) const;  // raises DatabaseError when absent
    const QList<FieldDef>& fieldDefs() const { return m_fieldDefs; }

    // ---- opening and state
    bool isActive() const { return m_state != dsInactive; }
    void setActive(bool active) { active ? open() : close(); }
    void open();
    void close();
    // Opens an empty dataset made from the persistent fields (no provider).
    void createDataSet();
    // Opens the dataset on a packet held locally (no provider).
    void setPacketData(const DataPacket& packet);
    DataSetState state() const { return m_inCalcFields ? dsCalcFields : m_state; }
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool canModify() const { return isActive() && !m_readOnly; }

    // ---- navigation
    void first();
    void last();
    void next() { moveBy(1); }
    void prior() { moveBy(-1); }
    int moveBy(int distance);
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    bool isEmpty() const { return rowCount() == 0; }
    int recNo() const;  // 1-based; -1 when empty or on a new record
    void setRecNo(int recNo);
    int recordCount() const;  // records held (fetched so far), new record excluded

    // ---- editing
    void append() { insertRecord(true); }
    void insert() { insertRecord(false); }
    void edit();
    void post();
    void cancel();
    void deleteRecord();
    // Posts a changed record, cancels an unchanged one.
    void checkBrowseMode();
    // Lets data-aware controls write their pending text into the fields.
    void updateRecord();
    bool isModified() const { return m_modified; }

    // ---- controls
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // ---- bookmarks and search
    Bookmark getBookmark() const;
    void gotoBookmark(const Bookmark& bookmark);
    bool bookmarkValid(const Bookmark& bookmark) const;
    // <0, 0, >0 by position in the current order; null bookmarks first.
    int compareBookmarks(const Bookmark& a, const Bookmark& b) const;
    // Moves to the first record (in the current order) whose fields
    // ("A;B") match the values (one value, or an array for several
    // fields). Texts match without case with loCaseInsensitive and by
    // their start with loPartialKey.
    bool locate(const QString& keyFields, const Variant& keyValues, LocateOptions options = 0);

    // ---- events
    NotifyEvent handler(DataSetEvent event) const;
    void setHandler(DataSetEvent event, NotifyEvent handler);
    // By the event's name ("AfterScroll", case-insensitive); unknown names
    // raise DatabaseError.
    NotifyEvent handler(const QString& eventName) const;
    void setHandler(const QString& eventName, NotifyEvent handler);
    static std::optional<DataSetEvent> eventByName(const QString& eventName);
    ReconcileErrorEvent onReconcileError() const { return m_onReconcileError; }
    void setOnReconcileError(ReconcileErrorEvent handler) { m_onReconcileError = std::move(handler); }

    // ---- provider
    QString providerName() const { return m_providerName; }
    // A provider replaces any packet given locally.
    void setProviderName(const QString& name)
    {
        m_providerName = name;
        if (!name.isEmpty()) m_localPacket.reset();
    }
    void setAppServer(DispatchPtr server) { m_appServer = std::move(server); }
    void setRemoteServer(RemoteServer* server) { m_remoteServer = server; }
    RemoteServer* remoteServer() const { return m_remoteServer; }
    DispatchPtr appServer() const;  // raises DatabaseError when there is none
    // Sends data to the provider (AS_DataRequest); the next opening reads
    // the rows it selects.
    Variant dataRequest(const Variant& data);
    // dataRequest(data), then open(): in one call to a server that offers
    // it (AS_OpenRecords), with the same rows, errors and events.
    void openWithRequest(const Variant& data);
    // Rows per packet: -1 all at once, 0 field definitions only on opening.
    int packetRecords() const { return m_packetRecords; }
    void setPacketRecords(int count) { m_packetRecords = count; }
    // Moving past the last fetched record fetches the next packet.
    bool fetchOnDemand() const { return m_fetchOnDemand; }
    void setFetchOnDemand(bool on) { m_fetchOnDemand = on; }
    bool hasMorePackets() const { return isActive() && !m_providerEof; }
    // Fetches one more packet; returns the number of records it brought.
    int getNextPacket();
    void fetchAll();
    static constexpr int kRowsPerFetchAllPacket = 1000;

    // ---- change log
    int changeCount() const { return m_store.changeCount(); }
    UpdateStatus updateStatus() const;
    void cancelUpdates();
    void revertRecord();
    // Accepts every change locally, as if it had been applied.
    void mergeChangeLog();
    // Sends the change log to the provider; refused records go through
    // OnReconcileError. Returns the number of refused records.
    int applyUpdates(int maxErrors);

    // ---- indexes
    QString indexFieldNames() const { return m_indexFieldNames; }
    void setIndexFieldNames(const QString& names);
    QString indexName() const { return m_indexName; }
    void setIndexName(const QString& name);
    const QList<IndexDef>& indexDefs() const { return m_indexDefs; }
    const IndexDef* findIndexDef(const QString& name) const;
    // Adds the index, or replaces the one of that name (the order follows
    // at once when it is the current index).
    void addIndex(const QString& name, const QString& fields, IndexOptions options = 0, const QString& descFields = {},
                  const QString& caseInsFields = {});
    void deleteIndex(const QString& name);

    // ---- nested datasets: record packets carry none, so no dataset of
    // this runtime is ever nested and no field holds a detail dataset.
    bool isNested() const { return false; }
    QList<ClientDataSet*> nestedDataSets() const { return {}; }

    // ---- grid support
    // Rows as a grid shows them: the records plus a new record being entered.
    int rowCount() const { return int(m_view.size()); }
    int currentRow() const { return m_cursor; }
    // While alive, fields read the record at `row` instead of the current
    // one (what a grid paints); the current record is not moved.
    class RowScope {
    public:
        RowScope(const ClientDataSet& dataSet, int row);
        ~RowScope();
        RowScope(const RowScope&) = delete;
        RowScope& operator=(const RowScope&) = delete;

    private:
        const ClientDataSet& m_dataSet;
        int m_previous;
    };
    // While alive, `field` reads `value` whatever the record (what a window
    // showing another version of a record formats through the field's own
    // texts); every other field reads as before.
    class ValueScope {
    public:
        ValueScope(const ClientDataSet& dataSet, const Field& field, const Variant& value);
        ~ValueScope();
        ValueScope(const ValueScope&) = delete;
        ValueScope& operator=(const ValueScope&) = delete;

    private:
        const ClientDataSet& m_dataSet;
        const Field* m_previousField;
        Variant m_previousValue;
    };
    // The row fields read now: the one a RowScope set, else the current
    // one. Handlers that compute a field's text (OnGetText of an internal
    // field) look here so each grid row gets its own text.
    int readingRow() const { return m_readRow >= 0 ? m_readRow : m_cursor; }
    Bookmark bookmarkAt(int row) const;
    // The values of `fields` in the record at `row`, as Field::value() reads
    // them, decoded in one pass over the stored record rather than walking
    // it from its start for each field (reading every record whole, as an
    // export does). `values` is resized and filled; reusing it from record
    // to record saves allocations.
    void rowValues(int row, const QList<Field*>& fields, VariantList& values) const;
    // rowValues for the same fields record after record: which of them are
    // read straight from the stored record, and in which order, is decided
    // once rather than for every record.
    class RowReader {
    public:
        RowReader(const ClientDataSet& dataSet, QList<Field*> fields);
        void read(int row, VariantList& values) const;
        // As read(), but a stored text, number or flag is handed over as it
        // lies rather than built as a Variant (an export's every cell).
        void readView(int row, RecordView& view) const;

    private:
        // A column of the stored record (`column`) and the index of its
        // field among those read (`index`).
        using StoredColumn = RecordCodec::ColumnSlot;
        // The row's stored record when the fields read it as stored; null
        // when they read it otherwise (`stored` false) or it is missing.
        const uchar* storedRecord(int row, bool& stored) const;

        const ClientDataSet& m_dataSet;
        QList<Field*> m_fields;
        QList<StoredColumn> m_stored;  // by column
        QList<int> m_computed;         // read through Field::value()
    };

    // ---- extras of the grid-aware dataset, read by the grid controls:
    // ControlType entries "FIELD;CheckBox;Y;N" or "FIELD;CustomEdit;combo"
    // say how a column is edited; ValidateWithMask asks the edit controls to
    // check typed text against the field's EditMask.
    QStringList controlType() const { return m_controlType; }
    void setControlType(const QStringList& entries) { m_controlType = entries; }
    bool validateWithMask() const { return m_validateWithMask; }
    void setValidateWithMask(bool on) { m_validateWithMask = on; }

    // Bytes held by the records, their orderings and change log.
    qint64 memoryUsage() const;

    QList<DataSource*> dataSources() const;

signals:
    // Row signals for grid models, in pairs around each change (the
    // "about" signal comes while the rows are still as they were). While
    // controls are disabled they are held back and a single reset pair
    // follows EnableControls.
    void rowsAboutToBeInserted(int first, int count);
    void rowsInserted(int first, int count);
    void rowsAboutToBeRemoved(int first, int count);
    void rowsRemoved(int first, int count);
    void rowAboutToBeMoved(int from, int to);  // `to`: the row's index after the move
    void rowMoved(int from, int to);
    void rowsAboutToBeReset();
    void rowsReset();
    void rowsChanged(int first, int last);
    void fieldLayoutChanged();
    void currentRowChanged(int row);

private:
    friend class Field;
    friend class DataSource;

    // fields and columns
    void bindFields();
    void unbindFields();
    int storedColumnCount() const { return int(m_fieldDefs.size()) + m_internalCalcCount; }
    Variant readFieldValue(const Field& field) const;
    Variant readOldFieldValue(const Field& field) const;
    void writeFieldValue(Field& field, const Variant& value);
    Variant calculatedValue(const Field& field, int row, bool editing) const;
    void fieldChanged(Field& field);
    void announceFieldLayout();
    void moveField(Field* field, int index);
    void focusFieldControl(Field* field);
    bool rowIsBeingEdited(int row) const;
    const uchar* rowBytes(int row) const;

    // state and notifications
    void checkActive() const;
    void checkCanModify() const;
    void checkEditing() const;
    void setState(DataSetState state);
    void fire(DataSetEvent event);
    void dataEvent(DataEvent event, Field* field = nullptr, int info = 0);
    void scrolled();
    // Each begin returns whether it announced, and its end announces only
    // then, so pairs stay whole even if controls are disabled in between.
    bool rowSignalsHeld();
    bool beginRowsInserted(int first, int count);
    void endRowsInserted(bool announced, int first, int count);
    bool beginRowsRemoved(int first, int count);
    void endRowsRemoved(bool announced, int first, int count);
    bool beginRowMoved(int from, int to);
    void endRowMoved(bool announced, int from, int to);
    bool beginReset();
    void endReset(bool announced);
    void announceRowsChanged(int first, int last);
    void announceCurrentRow();

    // opening
    void openCursor();
    void closeCursor();
    DataPacket fetchFromProvider(int count, bool reset);
    int loadPacketRows(const DataPacket& packet, bool placeInView);
    int fetchPacket(int count);
    void fetchRemaining();
    DataPacket decodePacket(const Variant& answer) const;

    // opening on a request in one call (ClientDataSetOpenRequest.cpp)
    struct RequestedOpen {
        QString provider;
        int count = 0;
        Variant answer;  // AS_OpenRecords'
    };
    std::optional<Variant> requestWithFirstPacket(const Variant& data);
    void rememberIfWithoutOpenRecords(const DispatchPtr& server);
    DataPacket firstPacketFromProvider();

    // records and orderings
    void insertRecord(bool atEnd);
    void dropPendingRecord();  // the new record vanishes; back to browsing
    QByteArray encodeBuffer() const;
    void placeInNaturalOrder(quint32 id, int viewRow);
    QByteArray encodeWithLocalColumns(const VariantList& packetValues, quint32 id) const;
    void rebuildView();
    void compactNaturalOrder();
    void applyIndex();
    QList<IndexKeyPart> resolveIndex() const;
    int sortedPosition(quint32 id, const IndexKeyBuilder& keys) const;
    int rowOf(quint32 id) const;
    void restoreCursorTo(quint32 id, int fallbackRow);
    void checkRequiredFields() const;

    // applying
    Delta buildDelta(QList<quint32>& recordIds) const;
    void reconcile(const ApplyResult& result, const QList<quint32>& recordIds, const Delta& delta);
    QString updateContext(const Delta& delta, int index) const;

    QString m_providerName;
    DispatchPtr m_appServer;
    QPointer<RemoteServer> m_remoteServer;
    int m_packetRecords = -1;
    bool m_fetchOnDemand = true;
    bool m_providerEof = true;
    std::optional<DataPacket> m_localPacket;
    std::optional<RequestedOpen> m_requestedOpen;  // for the opening under way
    std::weak_ptr<Dispatch> m_serverWithoutOpenRecords;

    Fields m_fields;
    QList<FieldDef> m_fieldDefs;  // the packet's columns
    Variant m_encodedFieldDefs;   // as they came from the provider, if they did
    int m_internalCalcCount = 0;
    int m_calculatedCount = 0;

    DataSetState m_state = dsInactive;
    bool m_readOnly = false;
    bool m_modified = false;
    bool m_bof = true;
    bool m_eof = true;
    int m_cursor = -1;
    quint32 m_generation = 0;
    bool m_pending = false;            // the row under the cursor is a new record not yet posted
    qint64 m_cursorBeforeInsert = -1;  // record to return to when the new record is cancelled

    RecordStore m_store;
    std::vector<quint32> m_natural;       // default order, deleted records included
    std::vector<quint32> m_view;          // current order, what the cursor walks
    mutable std::vector<int> m_rowIndex;  // record id -> row, built when bookmarks are used
    mutable qint64 m_rowIndexStamp = -1;
    QList<IndexKeyPart> m_indexParts;
    QString m_indexFieldNames;
    QString m_indexName;
    QList<IndexDef> m_indexDefs;

    VariantList m_buffer;  // the record being edited or inserted
    const Field* m_validatingField = nullptr;
    Variant m_validatingValue;

    mutable int m_readRow = -1;                   // row set by RowScope
    mutable const Field* m_shownField = nullptr;  // field and value set by ValueScope
    mutable Variant m_shownValue;
    mutable bool m_inCalcFields = false;
    mutable VariantList m_calcWork;
    mutable VariantList m_calcCache;
    mutable qint64 m_calcCacheStamp = -1;
    mutable qint64 m_calcCacheRecord = -1;
    qint64 m_changeStamp = 0;

    int m_disableCount = 0;
    DataSetState m_disableState = dsInactive;
    DataEvent m_enableEvent = deDataSetChange;
    bool m_rowsHeldBack = false;

    QHash<int, NotifyEvent> m_handlers;
    ReconcileErrorEvent m_onReconcileError;
    QHash<quint32, int> m_lastApplyError;
    QList<QPointer<DataSource>> m_dataSources;

    QStringList m_controlType;
    bool m_validateWithMask = false;
};

}  // namespace qx
