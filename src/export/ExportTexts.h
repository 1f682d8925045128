#pragma once
// The texts of the exports' messages and status, from the language files
// (designed in simplified Chinese). "%s" stands for a folder or file name.

#include "platform/core/Presenter.h"

#include <QString>

#include <functional>

struct ExportTexts {
    QString failedCreateExcel = QStringLiteral("创建新的 EXCEL 文件");
    QString convertStatus = QStringLiteral("查询结果转 Excel 文件进度");
    QString createDirError = QStringLiteral("创建目录%s失败!");
    QString openDocument = QStringLiteral("转出文档: \n%s\n\n是否打开文档?");
    QString saveAsError = QStringLiteral("保存为----> %s 失败!");

    // Completes a message box for the interface (its caption, button
    // captions and font); none leaves the platform's.
    std::function<void(qx::MessageRequest&)> dressMessage;

    // The text with its "%s" replaced by the value.
    static QString filled(QString text, const QString& value) { return text.replace(QStringLiteral("%s"), value); }
    // Shows a message box dressed for the interface; the button chosen.
    int show(const QString& text, qx::DialogKind kind, qx::DialogButtons buttons) const
    {
        qx::MessageRequest request;
        request.text = text;
        request.kind = kind;
        request.buttons = buttons;
        if (dressMessage) dressMessage(request);
        return qx::presenter().showMessage(request);
    }
};
