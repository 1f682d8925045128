/*
 * Implements the base data module's dataset helpers: opening with a condition, deleting records
 * together with their nested datasets, fetching packets, the blank required-field check, and
 * saving and restoring per-user field layouts in INI files. Deletion recurses through
 * deleteNestedRecords, which calls DeleteAllRecords with AllRecords set on every nested dataset.
 * Grid layouts resolve a folder through GridLayoutFolder and a file through layoutFile. They then
 * hand off to SaveFieldLayout or LoadFieldLayout, and ReadFieldLayoutEntry parses back the entries
 * SaveFieldLayout writes.
 */
#include "data/KnlBase.h"

#include "data/FieldGroups.h"
#include "data/KnlRadical.h"
#include "data/WaitCursor.h"
#include "lib/AlertLog.h"
#include "lib/HostPath.h"
#include "lib/Variants.h"
#include "platform/core/Exception.h"
#include "platform/core/IniFile.h"
#include "platform/dataset/Field.h"
#include "settings/StagehandINI.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

#include <pugixml.hpp>

using qx::ClientDataSet;
using qx::Field;

namespace {

void deleteNestedRecords(ClientDataSet* dataSet, bool suspendEvents)
{
    // Every nested dataset is cleared with AllRecords set, so its own nested datasets are cleared
    // first in turn.
    for (ClientDataSet* nested : dataSet->nestedDataSets()) DeleteAllRecords(nested, true, suspendEvents);
}

QString layoutFile(const QString& folder, const QString& subFolder, const QString& fileBase)
{
    QString base = IncludeTrailingSeparator(folder);
    // A blank SubFolder adds nothing, so folder "L/", no subfolder and base "order" give
    // "L/order.ugs".
    if (!subFolder.trimmed().isEmpty()) base += IncludeTrailingSeparator(ConfiguredPathToLocal(subFolder.trimmed()));
    return base + fileBase + QStringLiteral(".ugs");
}

}  // namespace

bool OpenWithCondition(ClientDataSet* DataSet, const QString& Condition, const qx::Variant& Extra)
{
    if (!DataSet) return false;
    try {
        // The dataset is closed before anything else, so after an error it stays closed and the
        // false result matches that.
        DataSet->close();
        const QString condition =
            Condition.trimmed().compare(QLatin1String("All"), Qt::CaseInsensitive) == 0 ? QString() : Condition;
        // The wait cursor lasts until the try block is left, covering both the request and the
        // open.
        TWaitCursor busy;
        DataSet->openWithRequest(qx::Variant::array({VarToCodePage(qx::Variant(condition), 936), Extra}));
        return DataSet->isActive();
    } catch (const std::exception& e) {
        WriteAlertLog(QStringLiteral("knlBase-103"), qx::exceptionText(e), QStringLiteral("D"));
        return false;
    }
}

void DeleteAllRecords(ClientDataSet* DataSet, bool AllRecords, bool SuspendEvents)
{
    if (!DataSet || !DataSet->isActive()) return;
    // Unless a nested dataset is asked to lose every record, only the current record goes, and an
    // empty dataset is left alone.
    if (!(DataSet->isNested() && AllRecords)) {
        if (DataSet->isEmpty()) return;
        deleteNestedRecords(DataSet, SuspendEvents);
        DataSet->deleteRecord();
        return;
    }
    // Only these four fire while deleting; the others stay as they are.
    QList<QPair<QString, ClientDataSet::NotifyEvent>> saved;
    // restore puts back the saved handlers whether the loop ends normally or throws.
    if (SuspendEvents)
        for (const char* name : {"AfterDelete", "AfterScroll", "BeforeDelete", "BeforeScroll"}) {
            saved.append({QLatin1String(name), DataSet->handler(QLatin1String(name))});
            DataSet->setHandler(QLatin1String(name), {});
        }
    auto restore = [&] {
        for (const auto& [name, handler] : saved) DataSet->setHandler(name, handler);
    };
    // Controls stay disabled until the function returns, which is after the handlers are restored.
    TControlsDisabled controls(DataSet);
    try {
        while (!DataSet->isEmpty()) {
            // Each pass moves to the last record, clears its nested datasets and deletes it, until
            // none are left.
            DataSet->last();
            deleteNestedRecords(DataSet, SuspendEvents);
            DataSet->deleteRecord();
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void FetchMoreOrLast(ClientDataSet* DataSet)
{
    if (!DataSet || !DataSet->isActive()) return;
    if (DataSet->hasMorePackets())
        DataSet->getNextPacket();
    else
        DataSet->last();
}

Field* FindEmptyRequiredField(ClientDataSet* DataSet, const QString& Spec)
{
    if (!DataSet) return nullptr;
    for (const QString& name : FieldSpecFieldsOf(Spec, DataSet->objectName())) {
        Field* field = DataSet->findField(name);
        // Fields that are missing, read-only, hidden or not of kind fkData are not checked; the
        // order is that of the group text.
        if (!field || field->isReadOnly() || !field->isVisible() || field->fieldKind() != qx::fkData) continue;
        if (field->asString().trimmed().isEmpty()) return field;
    }
    return nullptr;
}

QString FieldLayoutSection(const ClientDataSet& DataSet, int Index)
{
    const QString name = DataSet.objectName();
    // Example: dataset "cdsBody1" with Index 2 gives section "2_cdsBody1"; with Index -1, or for
    // "cdsMain", the section is the name itself.
    if (Index >= 0 && name.contains(QLatin1String("CDSBODY"), Qt::CaseInsensitive))
        return QString::number(Index) + QLatin1Char('_') + name;
    return name;
}

void SaveFieldLayout(const QString& FileName, ClientDataSet* DataSet, int Index)
{
    if (!DataSet) return;
    qx::IniFile ini(FileName);
    const QString section = FieldLayoutSection(*DataSet, Index);
    // Clearing the section first drops the entries of fields the dataset no longer has.
    ini.eraseSection(section);
    for (const Field* field : DataSet->fields()) {
        QString value = QString::number(field->index()) + QLatin1Char(';') + QString::number(field->displayWidth());
        // The format slot is written for hidden fields too, even when empty, so "H" always sits
        // fourth. A hidden text field at index 3 with width 80 writes "3;80;;H", and a visible one
        // writes "3;80".
        if (field->isNumeric() || !field->isVisible()) value += QLatin1Char(';') + field->displayFormat();
        // A column the user hid stays hidden.
        if (!field->isVisible()) value += QStringLiteral(";H");
        ini.writeString(section, field->fieldName(), value);
    }
    ini.save();
}

namespace {

struct FieldLayoutEntry {
    int index;
    int width;
    QString format;
    bool hidden;
};

// The entry of one field, or nothing when it is malformed.
std::optional<FieldLayoutEntry> ReadFieldLayoutEntry(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(';'));
    bool indexOk = false, widthOk = false;
    const int index = parts.value(0).trimmed().toInt(&indexOk);
    const int width = parts.value(1).trimmed().toInt(&widthOk);
    // "3;80" parses to index 3, width 80, no format and shown; "3;x" or "-1;80" is malformed.
    if (parts.size() < 2 || !indexOk || !widthOk || index < 0 || width < 0) return std::nullopt;
    const QString shown = parts.value(3).trimmed();
    // A fourth part other than empty or "H", as in "3;80;;X", makes the entry malformed.
    if (!shown.isEmpty() && shown != QLatin1String("H")) return std::nullopt;
    return FieldLayoutEntry{index, width, parts.value(2), shown == QLatin1String("H")};
}

}  // namespace

void LoadFieldLayout(const QString& FileName, ClientDataSet* DataSet, int Index)
{
    // A missing file writes nothing to the log and changes nothing.
    if (!DataSet || !QFileInfo::exists(FileName)) return;
    const qx::IniFile ini(FileName);
    const QString section = FieldLayoutSection(*DataSet, Index);
    const auto damaged = [&](const QString& what) {
        WriteAlertLog(QStringLiteral("knlBase-Layout"),
                      QStringLiteral("%1 [%2] is damaged: %3").arg(QDir::toNativeSeparators(FileName), section, what),
                      QStringLiteral("D"));
    };
    // A file that cannot be read as one leaves the design as it is.
    if (!ini.problems().isEmpty()) {
        damaged(ini.problems().first());
        return;
    }
    // Keys that name no field of the dataset are ignored without a log entry.
    for (const QString& key : ini.keys(section)) {
        Field* field = DataSet->findField(key);
        if (!field) continue;
        const QString text = ini.readString(section, key);
        const std::optional<FieldLayoutEntry> entry = ReadFieldLayoutEntry(text);
        if (!entry) {
            damaged(QStringLiteral("%1=%2 is skipped").arg(key, text));
            continue;
        }
        field->setDisplayWidth(entry->width);
        // A saved format is applied only to numeric fields, and an empty one keeps the design's
        // format.
        if (field->isNumeric() && !entry->format.isEmpty()) field->setDisplayFormat(entry->format);
        // Only ever hides: a column hidden by the user's rights stays hidden.
        if (entry->hidden) field->setVisible(false);
        // The saved index is clamped to the last position: index 12 in a dataset of 10 fields
        // becomes 9.
        field->setIndex(std::min(entry->index, DataSet->fieldCount() - 1));
    }
}

QString GridLayoutFolder()
{
    // Without a configuration file name, or with a blank GridViewDataPath, the client folder's
    // c_Data/ is used.
    const TStagehandIniC configuration = TStagehandIniC::Current();
    QString folder;
    if (!configuration.IniFileName.isEmpty()) {
        const qx::IniFile ini(configuration.IniFileName);
        folder = ini.readString(QStringLiteral("Client Components"), QStringLiteral("GridViewDataPath")).trimmed();
    }
    if (folder.isEmpty()) return IncludeTrailingSeparator(configuration.ClientPath) + QStringLiteral("c_Data/");
    return IncludeTrailingSeparator(ConfiguredPathToLocal(folder));
}

void LoadGridLayout(const QString& SubFolder, const QString& FileBase, ClientDataSet* DataSet, int Index)
{
    if (!DataSet || DataSet->objectName().isEmpty()) return;
    const QString folder = GridLayoutFolder();
    QString file = layoutFile(folder, SubFolder, FileBase);
    // With a blank SubFolder both paths are the same, so the fallback finds the same file.
    if (!QFileInfo::exists(file)) file = layoutFile(folder, QString(), FileBase);
    LoadFieldLayout(file, DataSet, Index);
}

QString GridLayoutFileName(const QString& SubFolder, const QString& FileBase)
{
    return layoutFile(GridLayoutFolder(), SubFolder, FileBase);
}

void SaveGridLayout(const QString& SubFolder, const QString& FileBase, ClientDataSet* DataSet, int Index)
{
    if (!DataSet || DataSet->objectName().isEmpty()) return;
    const QString file = GridLayoutFileName(SubFolder, FileBase);
    // The folder, SubFolder included, is created before SaveFieldLayout writes the INI file.
    QDir().mkpath(QFileInfo(file).absolutePath());
    SaveFieldLayout(file, DataSet, Index);
}

bool LoadXmlText(const QString& Text, std::unique_ptr<pugi::xml_document>& Document)
{
    // The document is replaced even when parsing fails, so the caller holds a fresh document after
    // every call.
    Document = std::make_unique<pugi::xml_document>();
    const QByteArray bytes = Text.toUtf8();
    // The text is handed over as UTF-8, and pugixml is told that encoding rather than left to
    // detect one.
    return bool(
        Document->load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default, pugi::encoding_utf8));
}
