#pragma once
// The texts of the exports' messages and status, from the language files
// (designed in simplified Chinese). "%s" stands for a folder or file name.

#include <QString>

struct ExportTexts {
    QString failedCreateExcel = QStringLiteral("创建新的 EXCEL 文件");
    QString convertStatus = QStringLiteral("查询结果转 Excel 文件进度");
    QString createDirError = QStringLiteral("创建目录%s失败!");
    QString openDocument = QStringLiteral("转出文档: \n%s\n\n是否打开文档?");
    QString saveAsError = QStringLiteral("保存为----> %s 失败!");

    // The text with its "%s" replaced by the value.
    static QString filled(QString text, const QString& value) { return text.replace(QStringLiteral("%s"), value); }
};
