/*
 * Keeps the VoucherFormatDef section as "key=value" lines, which Load reads from the file.
 * GetVoucherFormat searches only those lines and never the file itself. SetVoucherFormat and
 * DeleteVoucherFormat go through WriteKey, which reads the file afresh and saves it. Only
 * SetVoucherFormat calls Load afterwards, so after DeleteVoucherFormat, Lines and GetVoucherFormat
 * still show the old entry until Load is called.
 */
#include "settings/UserDefINI.h"

#include "lib/AlertLog.h"
#include "platform/core/IniFile.h"
#include "settings/StagehandINI.h"

#include <QFile>

namespace {

const QString kSection = QStringLiteral("VoucherFormatDef");
const QString kLogTag = QStringLiteral("UserDefINI");

void LogProblem(const QString& fileName, const QString& problem)
{
    WriteAlertLog(kLogTag, QStringLiteral("%1: %2").arg(fileName, problem));
}

}  // namespace

// An empty client path gives the file name "/UserDef.ini".
TUserDefIni::TUserDefIni() : TUserDefIni(TStagehandIniC::Current().ClientPath) {}

TUserDefIni::TUserDefIni(const QString& ClientPath) : m_fileName(FileNameIn(ClientPath))
{
    Load();
}

QString TUserDefIni::FileNameIn(const QString& ClientPath)
{
    // Either separator is accepted: "/opt/host" gives "/opt/host/UserDef.ini", while "/opt/host/"
    // is used as it is.
    const bool separated = ClientPath.endsWith(QLatin1Char('/')) || ClientPath.endsWith(QLatin1Char('\\'));
    return ClientPath + (separated ? QString() : QStringLiteral("/")) + QStringLiteral("UserDef.ini");
}

QString TUserDefIni::KeyOf(const QString& ReportID, const QString& RecordKey)
{
    // A copy is needed because replace changes the string in place: "R01" with "A=1" gives
    // "R01_A$EQUAL$1".
    QString key = RecordKey;
    return ReportID + QLatin1Char('_') + key.replace(QLatin1Char('='), QLatin1String("$EQUAL$"));
}

void TUserDefIni::Load()
{
    // Cleared first, so a missing file yields no entries, and a failing read keeps only the lines
    // gathered before the exception.
    m_lines.clear();
    if (!QFile::exists(m_fileName)) return;
    try {
        const qx::IniFile ini(m_fileName);
        for (const QString& problem : ini.problems()) LogProblem(m_fileName, problem);
        for (const QString& key : ini.keys(kSection)) m_lines << key + QLatin1Char('=') + ini.readString(kSection, key);
    } catch (const std::exception& error) {
        LogProblem(m_fileName, QString::fromUtf8(error.what()));
    }
}

QString TUserDefIni::GetVoucherFormat(const QString& ReportID, const QString& RecordKey) const
{
    // The "=" in the prefix stops "R_A" from matching "R_AB=…"; the match ignores case and the
    // first line wins.
    const QString prefix = KeyOf(ReportID, RecordKey) + QLatin1Char('=');
    for (const QString& line : m_lines)
        if (line.startsWith(prefix, Qt::CaseInsensitive)) return line.mid(prefix.size());
    return kNewFormat;
}

void TUserDefIni::SetVoucherFormat(const QString& ReportID, const QString& RecordKey, const QString& Format)
{
    const QString key = KeyOf(ReportID, RecordKey);
    WriteKey(key, Format.compare(kNewFormat, Qt::CaseInsensitive) == 0 ? nullptr : &Format);
    Load();
}

void TUserDefIni::DeleteVoucherFormat(const QString& ReportID, const QString& RecordKey)
{
    // A null value means deletion.
    WriteKey(KeyOf(ReportID, RecordKey), nullptr);
}

void TUserDefIni::WriteKey(const QString& Key, const QString* Value)
{
    // Read afresh: another screen may have written its own entries since.
    qx::IniFile ini(m_fileName);
    if (Value) {
        ini.writeString(kSection, Key, *Value);
    } else {
        // A deletion rebuilds the section without every key equal to Key in any case, keeping the
        // order of the others.
        QList<std::pair<QString, QString>> kept;
        for (const QString& key : ini.keys(kSection))
            if (key.compare(Key, Qt::CaseInsensitive) != 0) kept.append({key, ini.readString(kSection, key)});
        ini.eraseSection(kSection);
        for (const auto& [key, value] : kept) ini.writeString(kSection, key, value);
    }
    ini.save();
}
