#pragma once
// The compound document (version 3, 512-byte sectors) that holds a legacy
// worksheet's "Workbook" stream: a header, the stream's sectors, one
// directory sector, the sector allocation table and, for streams past about
// 7 MB, the extension of the table's index.

#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

namespace qx::xls {

// Streams shorter than this would belong in the document's mini stream; the
// workbook is padded with zeros up to it so that one layout serves all.
constexpr qint64 kMiniStreamCutoff = 4096;

// Writes a compound document holding one stream, the concatenation of
// `parts`, under `streamName`. Returns false when the device refused a
// write.
bool writeCompoundFile(QIODevice& device, const QString& streamName, const QList<QByteArray>& parts);

}  // namespace qx::xls
