/*
 * Sets the built-in English defaults for the search messages and the dialog captions, and copies
 * them between holders. Each Assign copies field by field into the receiving object, so a holder
 * never shares strings or child objects with its source.
 */
#include "controls/QxUserIntl.h"

TQxUserMessages::TQxUserMessages(QObject* parent)
    : QObject(parent),
      m_dataSet(QStringLiteral("DataSource does not reference an active DataSet")),
      m_blank(QStringLiteral("The search string cannot be blank.")),
      m_notFound(QStringLiteral("Search string \"%s\" not found"))
{}

QString TQxUserMessages::NotFoundText(const QString& SearchText) const
{
    // Only the first "%s" is replaced, and a format without one comes back unchanged. With the
    // default format and "abc" the result is Search string "abc" not found; a second "%s" would
    // stay as it is.
    QString text = m_notFound;
    const qsizetype at = text.indexOf(QLatin1String("%s"));
    return at < 0 ? text : text.replace(at, 2, SearchText);
}

void TQxUserMessages::Assign(const TQxUserMessages& source)
{
    m_dataSet = source.m_dataSet;
    m_blank = source.m_blank;
    m_notFound = source.m_notFound;
}

TQxUserDialogInfo::TQxUserDialogInfo(QObject* parent)
    : QObject(parent),
      BtnClose(QStringLiteral("Cl&ose")),
      BtnNext(QStringLiteral("&Next")),
      ChkCaseSentitive(QStringLiteral("&Case sentitive")),
      ChkWholeWords(QStringLiteral("&Whole words only")),
      GrpDirection(QStringLiteral("Direction")),
      GrpFields(QStringLiteral("&Search Field")),
      GrpOptions(QStringLiteral("Options")),
      GrpOrigin(QStringLiteral("Origin")),
      LblSearchText(QStringLiteral("&Text to find")),
      RbBackward(QStringLiteral("&Backward")),
      RbForward(QStringLiteral("Forwar&d")),
      RbFromBeginning(QStringLiteral("From b&eginning")),
      RbFromCursor(QStringLiteral("&From cursor"))
{}

void TQxUserDialogInfo::Assign(const TQxUserDialogInfo& source)
{
    BtnClose = source.BtnClose;
    BtnNext = source.BtnNext;
    ChkCaseSentitive = source.ChkCaseSentitive;
    ChkWholeWords = source.ChkWholeWords;
    GrpDirection = source.GrpDirection;
    GrpFields = source.GrpFields;
    GrpOptions = source.GrpOptions;
    GrpOrigin = source.GrpOrigin;
    LblSearchText = source.LblSearchText;
    RbBackward = source.RbBackward;
    RbForward = source.RbForward;
    RbFromBeginning = source.RbFromBeginning;
    RbFromCursor = source.RbFromCursor;
}

TQxUserIntl::TQxUserIntl(QObject* parent)
    : QObject(parent),
      m_font(QStringLiteral("MS Sans Serif"), 9),
      m_messages(new TQxUserMessages(this)),
      m_dialogInfo(new TQxUserDialogInfo(this))
{
    // Both children have this holder as their Qt parent, so they are destroyed with it, and each
    // gets a fixed object name under it.
    m_messages->setObjectName(QStringLiteral("UserMessages"));
    m_dialogInfo->setObjectName(QStringLiteral("UserDialogInfo"));
}

void TQxUserIntl::Assign(const TQxUserIntl& source)
{
    m_font = source.m_font;
    // Copies into the existing children instead of swapping pointers, so pointers handed out
    // earlier by UserMessages() and UserDialogInfo() stay valid and show the new texts.
    m_messages->Assign(*source.m_messages);
    m_dialogInfo->Assign(*source.m_dialogInfo);
}
