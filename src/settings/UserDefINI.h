#pragma once
// TUserDefIni: the user's default voucher (print) format per report and
// record, kept in "UserDef.ini" in the host's client path, section
// VoucherFormatDef. A key is the report ID, "_" and the record key with
// every "=" written "$EQUAL$" (an INI key cannot hold one).
//
// A file that cannot be read, or holds lines that are no entry, is logged
// to the alert log and read as far as it goes: the user gets the default
// format, never a failure. A write reads the file afresh, changes its one
// key and replaces the file whole (temporary file, then rename), so the
// entries of other reports survive whatever happens to the write.

#include <QString>
#include <QStringList>

class TUserDefIni {
public:
    // The format of a report and record without an entry of its own.
    static inline const QString kNewFormat = QStringLiteral("<New>");

    // The file in the host's client path.
    TUserDefIni();
    explicit TUserDefIni(const QString& ClientPath);

    QString FileName() const { return m_fileName; }
    // One line per entry of the section: key, "=", value.
    const QStringList& Lines() const { return m_lines; }

    QString GetVoucherFormat(const QString& ReportID, const QString& RecordKey) const;
    // Writes Format, or deletes the entry when Format is "<New>" in any
    // case; then reads the file again. Raises qx::IniError when the file
    // cannot be read or written (nothing is changed then).
    void SetVoucherFormat(const QString& ReportID, const QString& RecordKey, const QString& Format);
    void DeleteVoucherFormat(const QString& ReportID, const QString& RecordKey);
    void Load();

    static QString KeyOf(const QString& ReportID, const QString& RecordKey);
    static QString FileNameIn(const QString& ClientPath);

private:
    void WriteKey(const QString& Key, const QString* Value);

    QString m_fileName;
    QStringList m_lines;
};
