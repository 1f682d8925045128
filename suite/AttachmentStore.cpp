/*
 * Reads and changes the attachments of records through a shared SuiteSession. list and
 * findDocument select rows of the ATTACH table and map each row to an AttachmentInfo with infoOf.
 * add, remove and checkOut use the server calls StoreAttachment, RemoveAttachment and
 * FetchAttachment instead. File contents travel as Base64 text both ways: add encodes a local file
 * of at most 16 MiB, and checkOut decodes the reply and writes it under a folder named for the
 * document. The program name is trimmed and upper-cased wherever it is passed, and add and
 * checkOut report their own failures as DispatchError.
 */
#include "suite/AttachmentStore.h"

#include "suite/ResultRows.h"
#include "suite/SqlText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUuid>

namespace qx::suite {

namespace {

// Upload limit: 16 × 1024 × 1024 = 16,777,216 bytes. The check is strictly greater, so a file of
// exactly that size is still accepted.
constexpr qint64 kMaxFileBytes = 16LL * 1024 * 1024;
// Column names handed to select with the query; their order matches both SELECT lists and the
// indexes 0 to 6 that infoOf reads.
const char* const kColumns = "SeqNo,FileName,DocID,UserID,AddDate,AddTime,Revision";

// Maps one result row to an AttachmentInfo by position, so the columns must come in kColumns
// order.
AttachmentInfo infoOf(const Row& row)
{
    AttachmentInfo info;
    // SeqNo may come back as a number or as text; text that is not an integer gives 0 through
    // toInt.
    info.seqNo = row.value(0).isNumeric() ? row.value(0).toInt() : variantText(row.value(0)).toInt();
    info.fileName = variantText(row.value(1));
    info.docId = variantText(row.value(2));
    info.userId = variantText(row.value(3));
    info.addDate = variantText(row.value(4));
    info.addTime = variantText(row.value(5));
    info.revision = variantText(row.value(6));
    return info;
}

}  // namespace

AttachmentStore::AttachmentStore(std::shared_ptr<SuiteSession> session) : m_session(std::move(session)) {}

QList<AttachmentInfo> AttachmentStore::list(const QString& program, const QString& keyValues) const
{
    // The rows of one record, ordered by SeqNo. The program is normalised the same way add and
    // remove send it, so all three address the same rows.
    const QString select =
        fillQueryText(QStringLiteral("SELECT SeqNo, FileName, DocID, UserID, AddDate, AddTime, Revision FROM ATTACH "
                                     "WHERE Parent = {0} AND KeyValues = {1} ORDER BY SeqNo"),
                      {program.trimmed().toUpper(), keyValues});
    QList<AttachmentInfo> list;
    for (const Row& row : answerRows(m_session->select(select, QString::fromLatin1(kColumns)))) list << infoOf(row);
    return list;
}

QString AttachmentStore::add(const QString& program, const QString& keyValues, const QString& keyFields,
                             const QString& filePath) const
{
    QFile file(filePath);
    // Checked before opening, so a folder or a missing path gets its own message rather than a
    // read failure.
    if (!QFileInfo(filePath).isFile()) throw DispatchError(QStringLiteral("%1 is not a file").arg(filePath));
    if (file.size() > kMaxFileBytes)
        throw DispatchError(QStringLiteral("%1 is larger than %2 bytes").arg(filePath).arg(kMaxFileBytes));
    if (!file.open(QIODevice::ReadOnly))
        throw DispatchError(QStringLiteral("%1 cannot be read: %2").arg(filePath, file.errorString()));
    // The whole file is read into memory and sent as Base64 text; the size check above bounds how
    // much that is.
    const QString content = QString::fromLatin1(file.readAll().toBase64());
    const Variant docId =
        m_session->call(QStringLiteral("StoreAttachment"),
                        {program.trimmed().toUpper(), keyValues, keyFields, QFileInfo(filePath).fileName(), content});
    // The value StoreAttachment answers with is handed back as text.
    return varToStr(docId);
}

void AttachmentStore::remove(const QString& program, const QString& keyValues, int seqNo) const
{
    // The attachment is named by its record and SeqNo, so seqNo must come from an earlier list of
    // the same record.
    m_session->call(QStringLiteral("RemoveAttachment"), {program.trimmed().toUpper(), keyValues, seqNo});
}

std::optional<AttachmentInfo> AttachmentStore::findDocument(const QString& docId) const
{
    const QString select =
        fillQueryText(QStringLiteral("SELECT SeqNo, FileName, DocID, UserID, AddDate, AddTime, Revision FROM ATTACH "
                                     "WHERE DocID = {0}"),
                      {docId.trimmed()});
    const QList<Row> rows = answerRows(m_session->select(select, QString::fromLatin1(kColumns)));
    if (rows.isEmpty()) return std::nullopt;
    return infoOf(rows.first());
}

QString AttachmentStore::checkOut(const AttachmentInfo& info, const QString& folder) const
{
    const Variant content = m_session->call(QStringLiteral("FetchAttachment"), {info.docId});
    // AbortOnBase64DecodingErrors makes any character outside the Base64 alphabet fail the decode
    // instead of being skipped, so a damaged reply is refused rather than written.
    const auto decoded =
        QByteArray::fromBase64Encoding(varToStr(content).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) throw DispatchError(QStringLiteral("The server sent a damaged copy of %1").arg(info.fileName));
    // Only the plain names make the path: a stored name cannot point elsewhere.
    QString name = QFileInfo(QString(info.fileName).replace(u'\\', u'/')).fileName();
    // Backslashes were turned into slashes first, so a stored "..\\x\\report.pdf" gives
    // "report.pdf". A name that reduces to nothing, "." or ".." becomes "document".
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) name = QStringLiteral("document");
    const QString docFolder =
        QUuid::fromString(info.docId).isNull() ? QStringLiteral("document") : info.docId.toLower();
    const QDir target(QDir(folder).filePath(docFolder));
    // mkpath also succeeds when the folder already exists, so a repeated check-out reuses it.
    if (!QDir().mkpath(target.absolutePath()))
        throw DispatchError(QStringLiteral("The folder %1 cannot be made").arg(target.absolutePath()));
    const QString path = target.filePath(name);
    // QSaveFile replaces path only on commit, so a failed or short write leaves any earlier copy
    // untouched.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(decoded.decoded) != decoded.decoded.size() || !out.commit())
        throw DispatchError(QStringLiteral("%1 cannot be written: %2").arg(path, out.errorString()));
    return path;
}

QString AttachmentStore::checkOutFolder()
{
    // A fixed folder under the system temporary path; checkOut adds the per-document subfolder
    // beneath it.
    return QDir(QDir::tempPath()).filePath(QStringLiteral("stagehand-documents"));
}

}  // namespace qx::suite
