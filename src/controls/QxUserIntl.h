#pragma once
// The texts and font a form gives the quick locate dialog in its own
// language: the messages (TQxUserMessages), one caption per control of the
// dialog (TQxUserDialogInfo) and the font, held together by TQxUserIntl.
// Every setter copies: the holder keeps its own objects.

#include <QFont>
#include <QObject>
#include <QString>

class TQxUserMessages : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString SearchedTextBlank READ SearchedTextBlank WRITE SetSearchedTextBlank)
    Q_PROPERTY(QString SearchedTextNotFound READ SearchedTextNotFound WRITE SetSearchedTextNotFound)

public:
    explicit TQxUserMessages(QObject* parent = nullptr);

    // Not published: the forms replace it through Assign only.
    QString DataSetMessage() const { return m_dataSet; }
    void SetDataSetMessage(const QString& text) { m_dataSet = text; }
    QString SearchedTextBlank() const { return m_blank; }
    void SetSearchedTextBlank(const QString& text) { m_blank = text; }
    // A format with one "%s" for the search text.
    QString SearchedTextNotFound() const { return m_notFound; }
    void SetSearchedTextNotFound(const QString& text) { m_notFound = text; }
    // SearchedTextNotFound with the text in place of "%s".
    QString NotFoundText(const QString& SearchText) const;

    void Assign(const TQxUserMessages& source);

private:
    QString m_dataSet;
    QString m_blank;
    QString m_notFound;
};

class TQxUserDialogInfo : public QObject {
    Q_OBJECT
    // The caption of each control of the dialog, by the control it names.
    Q_PROPERTY(QString BtnClose MEMBER BtnClose)
    Q_PROPERTY(QString BtnNext MEMBER BtnNext)
    Q_PROPERTY(QString ChkCaseSentitive MEMBER ChkCaseSentitive)
    Q_PROPERTY(QString ChkWholeWords MEMBER ChkWholeWords)
    Q_PROPERTY(QString GrpDirection MEMBER GrpDirection)
    Q_PROPERTY(QString GrpFields MEMBER GrpFields)
    Q_PROPERTY(QString GrpOptions MEMBER GrpOptions)
    Q_PROPERTY(QString GrpOrigin MEMBER GrpOrigin)
    Q_PROPERTY(QString LblSearchText MEMBER LblSearchText)
    Q_PROPERTY(QString RbBackward MEMBER RbBackward)
    Q_PROPERTY(QString RbForward MEMBER RbForward)
    Q_PROPERTY(QString RbFromBeginning MEMBER RbFromBeginning)
    Q_PROPERTY(QString RbFromCursor MEMBER RbFromCursor)

public:
    explicit TQxUserDialogInfo(QObject* parent = nullptr);
    void Assign(const TQxUserDialogInfo& source);

    QString BtnClose;
    QString BtnNext;
    QString ChkCaseSentitive;
    QString ChkWholeWords;
    QString GrpDirection;
    QString GrpFields;
    QString GrpOptions;
    QString GrpOrigin;
    QString LblSearchText;
    QString RbBackward;
    QString RbForward;
    QString RbFromBeginning;
    QString RbFromCursor;
};

class TQxUserIntl : public QObject {
    Q_OBJECT
    Q_PROPERTY(QFont DialogFont READ DialogFont WRITE SetDialogFont)
    Q_PROPERTY(TQxUserMessages* UserMessages READ UserMessages)
    Q_PROPERTY(TQxUserDialogInfo* UserDialogInfo READ UserDialogInfo)

public:
    explicit TQxUserIntl(QObject* parent = nullptr);

    QFont DialogFont() const { return m_font; }
    void SetDialogFont(const QFont& font) { m_font = font; }
    TQxUserMessages* UserMessages() const { return m_messages; }
    void SetUserMessages(const TQxUserMessages& messages) { m_messages->Assign(messages); }
    TQxUserDialogInfo* UserDialogInfo() const { return m_dialogInfo; }
    void SetUserDialogInfo(const TQxUserDialogInfo& info) { m_dialogInfo->Assign(info); }

    void Assign(const TQxUserIntl& source);

private:
    QFont m_font;
    TQxUserMessages* m_messages;
    TQxUserDialogInfo* m_dialogInfo;
};
